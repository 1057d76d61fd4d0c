#include "menu/UlkeSecim.h"

#include "foundation/SoundController.h"

void UlkeSecim::UlkeSecimAc() {
    if (girisPanel) girisPanel->SetActive(false);
    if (istatistikPanel) istatistikPanel->SetActive(false);
    if (ulkeSecimPanel) ulkeSecimPanel->SetActive(true);
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
}
