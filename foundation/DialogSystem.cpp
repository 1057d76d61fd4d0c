/*
 * Shows dialogs, toasts and a loading overlay from one persistent object that is created on first
 * use. The static calls go through Instance, which builds the object from its template. Dialogs
 * and toasts are pooled: a Take method hands out a free view or copies the first one, the caller
 * fills it and clears isUseable, and Close hides it and frees it again. Dialogs close by a button
 * or by a call, toasts at the end of their animation.
 */
#include "foundation/DialogSystem.h"

#include "foundation/Extension.h"
#include "foundation/RaycastBlocker.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/TweenShortcuts.h"

using ui::canvas::Button;
using ui::canvas::Text;

// Hands the view back to the pool rather than destroying it. Its button listeners stay attached
// until Show clears them for the next use.
void Dialog::Close() {
    isUseable = true;
    GetGameObject()->SetActive(false);
}

void Dialog::Describe(engine::TypeBuilder& t) {
    t.Field("Title", &Dialog::Title);
    t.Field("Body", &Dialog::Body);
    t.Field("Button1Text", &Dialog::Button1Text);
    t.Field("Button2Text", &Dialog::Button2Text);
    t.Field("Button3Text", &Dialog::Button3Text);
    t.Field("Button1", &Dialog::Button1);
    t.Field("Button2", &Dialog::Button2);
    t.Field("Button3", &Dialog::Button3);
    t.Field("isUseable", &Dialog::isUseable);
}

void Notify::Close() {
    isUseable = true;
    GetGameObject()->SetActive(false);
}

// Looks up the components that the toast animation moves and fades. It must run once for each view
// before use: Init does it for the first toast, TakeNotify for copies.
void Notify::Cache() {
    rectTransform = GetComponent<ui::canvas::RectTransform>();
    canvasGroup = GetComponent<ui::canvas::CanvasGroup>();
}

void Notify::Describe(engine::TypeBuilder& t) {
    t.Field("Content", &Notify::Content);
    t.Field("isUseable", &Notify::isUseable);
}

void DialogSystem::Describe(engine::TypeBuilder& t) {
    t.Field("DialogList", &DialogSystem::DialogList);
    t.Field("NotifyList", &DialogSystem::NotifyList);
    t.Field("LoadingArea", &DialogSystem::LoadingArea);
    t.Field("LoadingCommentText", &DialogSystem::LoadingCommentText);
}

// Can still return null when the template is missing or lacks the component, so callers test the
// result. A failed creation is tried again on the next call.
DialogSystem* DialogSystem::Instance() {
    if (!_instance) Init();
    return _instance.get();
}

void DialogSystem::Init() {
    if (_instance) return;
    engine::GameObject* go = engine::Assets::InstantiateTemplate("DialogSystem");
    if (!go) {
        engine::LogError("DialogSystem: the template \"DialogSystem\" is missing");
        return;
    }
    go->SetName("DialogSystem");
    DialogSystem* ds = go->GetComponent<DialogSystem>();
    if (!ds) {
        engine::LogError("DialogSystem: the template has no DialogSystem component");
        // Removes the useless copy, so that later attempts do not pile up objects.
        engine::Destroy(go);
        return;
    }
    _instance = ds;
    engine::DontDestroyOnLoad(go);
    if (ds->LoadingArea) ds->LoadingArea->SetActive(false);
    // The first entry serves both as a usable view and as the model for later copies; closing it
    // hides it and marks it free.
    if (!ds->DialogList.empty() && ds->DialogList[0]) ds->DialogList[0]->Close();
    if (!ds->NotifyList.empty() && ds->NotifyList[0]) {
        ds->NotifyList[0]->Close();
        ds->NotifyList[0]->Cache();
    }
}

// Clones a view, places it under this object as last sibling, and resets scale and rotation, so
// the copy does not depend on how the original was last transformed.
engine::GameObject* DialogSystem::CopyFirst(engine::GameObject* first) {
    engine::Transform* parent = first->GetTransform()->Parent();
    engine::GameObject* copy = engine::Instantiate(first, parent, false);
    copy->GetTransform()->SetParent(GetTransform(), false);
    copy->GetTransform()->SetAsLastSibling();
    copy->GetTransform()->SetLocalScale({1, 1, 1});
    copy->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
    // Moves the overlay behind the new copy in sibling order, so it stays last even if a view is
    // added while loading is shown.
    if (LoadingArea) LoadingArea->GetTransform()->SetAsLastSibling();
    return copy;
}

// Prefers the first free view and grows the list only when all are busy, so the pool is as large
// as the highest number open at once. The view returned is still marked free; Show claims it.
Dialog* DialogSystem::TakeDialog() {
    for (auto& d : DialogList)
        if (d && d->isUseable) return d.get();
    if (DialogList.empty() || !DialogList[0]) return nullptr;
    Dialog* d = CopyFirst(DialogList[0]->GetGameObject())->GetComponent<Dialog>();
    // Set explicitly because the first dialog, from which this one was copied, is in use at this
    // point.
    d->isUseable = true;
    DialogList.emplace_back(d);
    return d;
}

::Notify* DialogSystem::TakeNotify() {
    for (auto& n : NotifyList) {
        if (n && n->isUseable) {
            // A reused toast keeps its old place among the siblings unless it is moved, so it is
            // put last like a fresh copy.
            n->GetTransform()->SetAsLastSibling();
            return n.get();
        }
    }
    if (NotifyList.empty() || !NotifyList[0]) return nullptr;
    ::Notify* n = CopyFirst(NotifyList[0]->GetGameObject())->GetComponent<::Notify>();
    n->isUseable = true;
    // The copy needs references to its own components, not to those of the toast it was cloned
    // from.
    n->Cache();
    NotifyList.emplace_back(n);
    return n;
}

// Fills a pooled dialog and opens it. Both arrays must hold at least as many entries as there are
// buttons, at most 3; with 0 buttons they are not read and may be null.
Dialog* DialogSystem::Show(bool autoClose, const std::string& title, const std::string& body, int buttons,
                           const std::string* texts, const Action* actions) {
    Dialog* d = TakeDialog();
    if (!d) {
        engine::LogError("DialogSystem: the template has no dialog to copy");
        return nullptr;
    }
    if (d->Title) d->Title->SetText(title);
    if (d->Body) d->Body->SetText(body);
    engine::Ref<Text> labels[3] = {d->Button1Text, d->Button2Text, d->Button3Text};
    engine::Ref<Button> btns[3] = {d->Button1, d->Button2, d->Button3};
    for (int i = 0; i < 3; ++i) {
        // Works through all three slots, not just those asked for, because a reused view still
        // carries the texts, visible buttons and listeners of its last use.
        if (labels[i]) labels[i]->SetText(i < buttons ? texts[i] : std::string());
        if (btns[i]) {
            btns[i]->GetGameObject()->SetActive(i < buttons);
            btns[i]->onClick.RemoveAllListeners();
        }
    }
    engine::Ref<Dialog> ref(d);
    for (int i = 0; i < buttons; ++i) {
        if (!btns[i]) continue;
        // Copied into the listener, since the array belongs to the caller and is gone by the time
        // of the click.
        Action action = actions[i];
        btns[i]->onClick.AddListener([ref, action, autoClose] {
            // The action runs while the dialog still counts as busy, so a dialog opened from
            // inside it gets another view and is not closed by the next line. The reference is
            // tested again because the action may have destroyed this one.
            if (action) action();
            if (autoClose && ref) ref->Close();
        });
    }
    d->isUseable = false;
    d->GetGameObject()->SetActive(true);
    return d;
}

// Without buttons there is no listener to close it, so AutoClose has no effect here; the caller
// keeps the pointer and calls Close, or uses CloseAllDialogs.
Dialog* DialogSystem::ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body) {
    DialogSystem* ds = Instance();
    return ds ? ds->Show(AutoClose, Title, Body, 0, nullptr, nullptr) : nullptr;
}

Dialog* DialogSystem::ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body,
                                 const std::string& Button1Text, Action OnClickButton1) {
    DialogSystem* ds = Instance();
    std::string texts[] = {Button1Text};
    Action actions[] = {std::move(OnClickButton1)};
    return ds ? ds->Show(AutoClose, Title, Body, 1, texts, actions) : nullptr;
}

Dialog* DialogSystem::ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body,
                                 const std::string& Button1Text, const std::string& Button2Text,
                                 Action OnClickButton1, Action OnClickButton2) {
    DialogSystem* ds = Instance();
    std::string texts[] = {Button1Text, Button2Text};
    Action actions[] = {std::move(OnClickButton1), std::move(OnClickButton2)};
    return ds ? ds->Show(AutoClose, Title, Body, 2, texts, actions) : nullptr;
}

Dialog* DialogSystem::ShowDialog(bool AutoClose, const std::string& Title, const std::string& Body,
                                 const std::string& Button1Text, const std::string& Button2Text,
                                 const std::string& Button3Text, Action OnClickButton1, Action OnClickButton2,
                                 Action OnClickButton3) {
    DialogSystem* ds = Instance();
    std::string texts[] = {Button1Text, Button2Text, Button3Text};
    Action actions[] = {std::move(OnClickButton1), std::move(OnClickButton2), std::move(OnClickButton3)};
    return ds ? ds->Show(AutoClose, Title, Body, 3, texts, actions) : nullptr;
}

::Notify* DialogSystem::Notify(const std::string& Content) {
    // A toast needs no closing by the caller: the sequence built below returns it to the pool.
    // Missing components only drop their part of the animation.
    DialogSystem* ds = Instance();
    if (!ds) return nullptr;
    ::Notify* n = ds->TakeNotify();
    if (!n) {
        engine::LogError("DialogSystem: the template has no toast to copy");
        return nullptr;
    }
    n->isUseable = false;
    if (n->Content) n->Content->SetText(Content);
    auto* rect = n->rectTransform.get();
    auto* group = n->canvasGroup.get();
    // A reused toast ended its last run faded out and high up, so opacity and height are reset
    // before it is shown.
    if (group) group->alpha = 0;
    if (rect) Extension::SetAnchorPosY(rect, 357);
    n->GetGameObject()->SetActive(true);
    // The new text is laid out at once so that its preferred width is up to date; the toast is
    // then made 50 units wider than the text.
    if (n->Content) {
        if (auto* textRect = n->Content->GetComponent<ui::canvas::RectTransform>())
            ui::canvas::LayoutRebuilder::ForceRebuildLayoutImmediate(textRect);
        if (rect) Extension::SetSizeDeltaX(rect, n->Content->PreferredWidth() + 50);
    }
    engine::Ref<::Notify> ref(n);
    auto seq = ui::tween::NewSequence();
    // Slides from 357 up to 438 while fading in, rests for 2 s, then leaves towards 551 while
    // fading out. Join ties each fade to the slide appended just before it.
    if (rect) seq->Append(ui::tween::AnchorPosY(rect, 438, 0.35f));
    if (group) seq->Join(ui::tween::Fade(group, 1, 0.45f));
    seq->AppendInterval(2);
    if (rect) seq->Append(ui::tween::AnchorPosY(rect, 551, 0.23f));
    if (group) seq->Join(ui::tween::Fade(group, 0, 0.13f));
    seq->OnComplete([ref] {
        if (ref) ref->Close();
    });
    return n;
}

// Turns on the overlay and the raycast blocker together. No count of nested calls is kept here, so
// a single HideLoading hides the overlay however often it was requested.
void DialogSystem::ShowLoading(const std::string& comment) {
    DialogSystem* ds = Instance();
    if (!ds) return;
    if (ds->LoadingCommentText) ds->LoadingCommentText->SetText(comment);
    if (ds->LoadingArea) ds->LoadingArea->SetActive(true);
    if (RaycastBlocker* b = RaycastBlocker::Instance()) b->SetActive(true);
}

void DialogSystem::HideLoading() {
    DialogSystem* ds = Instance();
    if (!ds) return;
    if (ds->LoadingArea) ds->LoadingArea->SetActive(false);
    if (RaycastBlocker* b = RaycastBlocker::Instance()) b->SetActive(false);
}

// Closes the views directly, so no button action runs; toasts and the loading overlay are left
// alone.
void DialogSystem::CloseAllDialogs() {
    DialogSystem* ds = Instance();
    if (!ds) return;
    for (auto& d : ds->DialogList)
        if (d) d->Close();
}

bool DialogSystem::IsAnyActiveDialog() const {
    for (auto& d : DialogList)
        if (d && !d->isUseable) return true;
    return false;
}

void DialogSystemLoadingRotator::Update() {
    // The negative sign sets the direction: at speed 200 a 0.02 s frame turns the icon by -4 about
    // z.
    if (cached) cached->Rotate(engine::Vector3{0, 0, -(engine::Time::UnscaledDelta() * RotateSpeed)});
}
