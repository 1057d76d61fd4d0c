/*
 * Declares a pool of reusable popup and toast views and the persistent object that owns them.
 * Callers use the static functions, which create that object when needed and may return null if it
 * cannot be built. A returned view is on loan: after Close, the same object may be handed out
 * again for another message, so a pointer should not be kept beyond that.
 */
#pragma once
// Popups with up to three buttons, sliding toasts and the loading overlay, from the template "DialogSystem".
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

// One pooled popup view.
class Dialog : public engine::Behaviour {
public:
    engine::Ref<ui::canvas::Text> Title, Body, Button1Text, Button2Text, Button3Text;
    engine::Ref<ui::canvas::Button> Button1, Button2, Button3;
    // True while the view is free to be taken; Show clears it and Close sets it, and the search
    // for a free view relies on it alone.
    bool isUseable = true;

    void Close();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(Dialog)

// One pooled toast view.
class Notify : public engine::Behaviour {
public:
    engine::Ref<ui::canvas::Text> Content;
    bool isUseable = true;
    // Filled by Cache at run time and therefore not listed in Describe.
    engine::Ref<ui::canvas::RectTransform> rectTransform;
    engine::Ref<ui::canvas::CanvasGroup> canvasGroup;

    void Close();
    void Cache();

    static void Describe(engine::TypeBuilder& t);
};
ENGINE_COMPONENT(Notify)

class DialogSystem : public engine::Behaviour {
public:
    // Empty until Init succeeds; use Instance, which creates the object on demand.
    static inline engine::Ref<DialogSystem> _instance;

    // Entry 0 must come with the template, because further views are copied from it; an empty list
    // means nothing can be shown.
    std::vector<engine::Ref<Dialog>> DialogList;
    // Written with :: because the static function Notify below hides the class of the same name
    // inside this scope.
    std::vector<engine::Ref<::Notify>> NotifyList;
    engine::Ref<engine::GameObject> LoadingArea;
    engine::Ref<ui::canvas::Text> LoadingCommentText;

    using Action = std::function<void()>;

    static DialogSystem* Instance();
    static void Init();
    static Dialog* ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body);
    static Dialog* ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body,
                              const std::string& Button1Text, Action OnClickButton1);
    static Dialog* ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body,
                              const std::string& Button1Text, const std::string& Button2Text, Action OnClickButton1,
                              Action OnClickButton2);
    static Dialog* ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body,
                              const std::string& Button1Text, const std::string& Button2Text,
                              const std::string& Button3Text, Action OnClickButton1, Action OnClickButton2,
                              Action OnClickButton3);
    // Returns the toast already in motion, or null when none could be made.
    static ::Notify* Notify(const std::string& Content);
    static void ShowLoading(const std::string& comment);
    static void HideLoading();
    static void CloseAllDialogs();
    bool IsAnyActiveDialog() const;

    static void Describe(engine::TypeBuilder& t);

private:
    Dialog* TakeDialog();
    ::Notify* TakeNotify();
    engine::GameObject* CopyFirst(engine::GameObject* first);
    Dialog* Show(bool autoClose, const std::string& title, const std::string& body, int buttons,
                 const std::string* texts, const Action* actions);
};
ENGINE_COMPONENT(DialogSystem)

// The spinning loading icon: turns about its z axis on unscaled time.
class DialogSystemLoadingRotator : public engine::Behaviour {
public:
    float RotateSpeed = 200;
    // Borrowed from this object's own transform in Start; until then it is null and Update does
    // nothing.
    engine::Transform* cached = nullptr;
    void Start() override { cached = GetTransform(); }
    void Update() override;
    static void Describe(engine::TypeBuilder& t) { t.Field("RotateSpeed", &DialogSystemLoadingRotator::RotateSpeed); }
};
ENGINE_COMPONENT(DialogSystemLoadingRotator)
