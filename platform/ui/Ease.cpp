/*
 * Turns linear progress into eased progress and translates curve identifiers to and from text.
 * Evaluate settles both ends of the range first, then computes most curves from a small set of
 * "in" formulas: the "out" form is the same curve mirrored through the centre, and the "in-out"
 * form joins two half-size copies. Bounce works the other way round, with the out shape written
 * out and the in shape derived from it. The two name lookups share one constant table, and no
 * state is kept between calls.
 */
#include "platform/ui/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace ui::tween {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float OutBounceCurve(float t) {
    // n is d squared, so the four parabolas meet at height 1. At t = 1/d the first gives 1, and
    // the second gives 0.25 + 0.75 = 1. Changing one constant alone opens a jump between pieces.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in curve: first half runs it forward, second half mirrored.
template <typename F>
float InOut(F in, float t) {
    // The halves meet at 0.5 as long as in(1) is 1. With a square curve, t = 0.75 gives 1 - 0.25 *
    // 0.5 = 0.875.
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

// A new enumerator needs an entry here, a larger count and a case in Evaluate. Without the entry
// EaseName reports it as "Linear" and EaseFromName cannot find it.
constexpr std::array<std::pair<Ease, std::string_view>, 31> kNames{{
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

float Evaluate(Ease ease, float t) {
    // Progress outside 0..1 is held at the ends, so a finished tween lands exactly on 1 whatever
    // rounding the formulas have.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    auto pow = [](float n) { return [n](float x) { return std::pow(x, n); }; };
    // At x = 0 the power alone would give 2^-10, about 0.001, so zero is returned directly.
    auto expo = [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); };
    auto circ = [](float x) { return 1.0f - std::sqrt(1.0f - x * x); };
    // Dips below zero before it rises: x = 0.5 gives about -0.088. Callers must accept results
    // outside 0..1.
    auto back = [](float x) { return x * x * ((kBack + 1.0f) * x - kBack); };
    auto elastic = [](float x) {
        // InOut passes exactly 1 at its midpoint, and returning x there keeps the two halves
        // joined without rounding error.
        if (x <= 0.0f || x >= 1.0f) return x;
        return -std::pow(2.0f, 10.0f * (x - 1.0f)) * std::sin((x - 1.075f) * (2.0f * kPi) / 0.3f);
    };
    auto bounce = [](float x) { return 1.0f - OutBounceCurve(1.0f - x); };
    auto sine = [](float x) { return 1.0f - std::cos(x * kPi * 0.5f); };
    // Mirrors an in curve at the captured t: for a square, t = 0.25 gives 1 - 0.75 * 0.75 =
    // 0.4375.
    auto out = [t](auto in) { return 1.0f - in(1.0f - t); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return sine(t);
        case Ease::OutSine:
            return out(sine);
        case Ease::InOutSine:
            // Closed form of the mirrored sine halves, with no branch at the middle.
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return pow(2)(t);
        case Ease::OutQuad:
            return out(pow(2));
        case Ease::InOutQuad:
            return InOut(pow(2), t);
        case Ease::InCubic:
            return pow(3)(t);
        case Ease::OutCubic:
            return out(pow(3));
        case Ease::InOutCubic:
            return InOut(pow(3), t);
        case Ease::InQuart:
            return pow(4)(t);
        case Ease::OutQuart:
            return out(pow(4));
        case Ease::InOutQuart:
            return InOut(pow(4), t);
        case Ease::InQuint:
            return pow(5)(t);
        case Ease::OutQuint:
            return out(pow(5));
        case Ease::InOutQuint:
            return InOut(pow(5), t);
        case Ease::InExpo:
            return expo(t);
        case Ease::OutExpo:
            return out(expo);
        case Ease::InOutExpo:
            return InOut(expo, t);
        case Ease::InCirc:
            return circ(t);
        case Ease::OutCirc:
            return out(circ);
        case Ease::InOutCirc:
            return InOut(circ, t);
        case Ease::InBack:
            return back(t);
        case Ease::OutBack:
            return out(back);
        case Ease::InOutBack:
            return InOut(back, t);
        case Ease::InElastic:
            return elastic(t);
        case Ease::OutElastic:
            return out(elastic);
        case Ease::InOutElastic:
            return InOut(elastic, t);
        case Ease::InBounce:
            return bounce(t);
        case Ease::OutBounce:
            return OutBounceCurve(t);
        case Ease::InOutBounce:
            return InOut(bounce, t);
    }
    // Reached only by a value that matches no case, which then behaves as linear.
    return t;
}

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view EaseName(Ease ease) {
    for (const auto& [e, name] : kNames)
        if (e == ease) return name;
    return "Linear";
}

// The match is exact and case-sensitive: "outquad" gives nullopt, not OutQuad.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace ui::tween
