/*
 * Drives a scroll bar from a looping coroutine that is restarted on enable and stopped on disable,
 * so at most one loop moves the bar. Each step changes sayac, and Set copies it to the bar.
 */
#include "menu/InfoPanel.h"

void InfoPanel::OnEnable() {
    StopCoroutine(cycle_);
    cycle_ = StartCoroutine(Scroll());
}

void InfoPanel::OnDisable() {
    StopCoroutine(cycle_);
    cycle_ = {};
}

void InfoPanel::Set() {
    if (scrollBar) scrollBar->SetValue(sayac);
}

engine::Routine InfoPanel::Scroll() {
    for (;;) {
        co_await engine::WaitForSeconds(2);
        // Starting again from 1 each round keeps the rounding errors of the 0.05 steps from adding
        // up.
        sayac = 1;
        for (int i = 0; i < 20; ++i) {
            sayac -= 0.05f;
            Set();
            co_await engine::WaitForSeconds(0.025f);
        }
        co_await engine::WaitForSeconds(2);
        for (int i = 0; i < 10; ++i) {
            sayac += 0.05f;
            Set();
            co_await engine::WaitForSeconds(0.05f);
        }
        co_await engine::WaitForSeconds(2);
        for (int i = 0; i < 10; ++i) {
            sayac += 0.05f;
            Set();
            co_await engine::WaitForSeconds(0.05f);
        }
        co_await engine::WaitForSeconds(2);
    }
}
