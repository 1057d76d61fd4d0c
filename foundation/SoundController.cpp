/*
 * Plays the scene's cues and its end-of-level music. A typical cue method hands one clip to
 * swithAudioSources, which picks a source and ignores an empty clip, so an unassigned cue is
 * silent. Start has to run first, because it publishes Static and reads the saved volume that the
 * music calls use as their full level. Those calls share backgroundSoundVolume as the running
 * level, so each one sets the point from which the next fade begins.
 */
#include "foundation/SoundController.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

// Each string is the name given to the engine for that member and does not follow a rename of the
// C++ member. kayitliVolume and backgroundSoundVolume are not listed, as Start sets both from the
// saved preference. The PlaySarjor methods, which take their clip from the caller, are not listed
// either.
void SoundController::Describe(engine::TypeBuilder& t) {
    using S = SoundController;
    t.Field("hitmarker", &S::hitmarker);
    t.Field("hitmarker_head", &S::hitmarker_head);
    t.Field("negative", &S::negative);
    t.Field("singleplayerEnd", &S::singleplayerEnd);
    t.Field("ammoPickUp", &S::ammoPickUp);
    t.Field("armorPickUp", &S::armorPickUp);
    t.Field("rankStarDown", &S::rankStarDown);
    t.Field("rank", &S::rank);
    t.Field("casino", &S::casino);
    t.Field("coinSeveral", &S::coinSeveral);
    t.Field("openingCase", &S::openingCase);
    t.Field("spray", &S::spray);
    t.Field("gem", &S::gem);
    t.Field("tutor", &S::tutor);
    t.Field("screenshot", &S::screenshot);
    t.Field("upgrade", &S::upgrade);
    t.Field("upgradeFailed", &S::upgradeFailed);
    t.Field("victory", &S::victory);
    t.Field("defeat", &S::defeat);
    t.Field("draw", &S::draw);
    t.Field("kill", &S::kill);
    t.Field("metalHit", &S::metalHit);
    t.Field("gorevTamam", &S::gorevTamam);
    t.Field("time", &S::time);
    t.Field("health", &S::health);
    t.Field("roundEnd", &S::roundEnd);
    t.Field("armory", &S::armory);
    t.Field("equip", &S::equip);
    t.Field("registerCash", &S::registerCash);
    t.Field("lvlUp", &S::lvlUp);
    t.Field("headShot", &S::headShot);
    t.Field("firstBlood", &S::firstBlood);
    t.Field("clickSound", &S::clickSound);
    t.Field("coinHitSound", &S::coinHitSound);
    t.Field("zafer", &S::zafer);
    t.Field("aimON", &S::aimON);
    t.Field("aimOFF", &S::aimOFF);
    t.Field("show_weapon", &S::show_weapon);
    t.Field("chooseMap", &S::chooseMap);
    t.Field("odul", &S::odul);
    t.Field("timeIsUp", &S::timeIsUp);
    t.Field("hediye", &S::hediye);
    t.Field("spin", &S::spin);
    t.Field("youLose", &S::youLose);
    t.Field("gameOver", &S::gameOver);
    t.Field("combolar", &S::combolar);
    t.Field("kills", &S::kills);
    t.Field("starts", &S::starts);
    t.Field("sayac", &S::sayac);
    t.Field("audioSources", &S::audioSources);
    t.Field("ayarlanacakKaynaklar", &S::ayarlanacakKaynaklar);
    t.Field("backgroundGameEnd", &S::backgroundGameEnd);
    t.Field("tiktok", &S::tiktok);
    t.Field("carEngine", &S::carEngine);
    t.Field("sayacInt", &S::sayacInt);
    t.Field("timeISup", &S::timeISup);
    t.Field("sesSlider", &S::sesSlider);
    t.Field("BgSoundsObj", &S::BgSoundsObj);
    t.Field("gelenKorna", &S::gelenKorna);
    t.Method("PlayNegative", &S::PlayNegative);
    t.Method("PlayPickUpAmmo", &S::PlayPickUpAmmo);
    t.Method("PlayPickUpArmor", &S::PlayPickUpArmor);
    t.Method("PlayRank", &S::PlayRank);
    t.Method("PlayRankStartDown", &S::PlayRankStartDown);
    t.Method("PlayCasino", &S::PlayCasino);
    t.Method("PlayCoinSeveral", &S::PlayCoinSeveral);
    t.Method("PlayHitMarker_Head", &S::PlayHitMarker_Head);
    t.Method("PlayHitMarker", &S::PlayHitMarker);
    t.Method("PlayGem", &S::PlayGem);
    t.Method("PlayOpenCase", &S::PlayOpenCase);
    t.Method("PlayTutor", &S::PlayTutor);
    t.Method("PlayScreenShot", &S::PlayScreenShot);
    t.Method("PlaySpray", &S::PlaySpray);
    t.Method("PlayUpgrade", &S::PlayUpgrade);
    t.Method("PlayUpgradeFailed", &S::PlayUpgradeFailed);
    t.Method("PlayVictory", &S::PlayVictory);
    t.Method("PlayDefeat", &S::PlayDefeat);
    t.Method("PlayDraw", &S::PlayDraw);
    t.Method("PlayMetalHit", &S::PlayMetalHit);
    t.Method("PlayKill", &S::PlayKill);
    t.Method("PlayRegisterCash", &S::PlayRegisterCash);
    t.Method("PlayArmory", &S::PlayArmory);
    t.Method("PlayEquip", &S::PlayEquip);
    t.Method("PlayRoundEnd", &S::PlayRoundEnd);
    t.Method("PlayHealth", &S::PlayHealth);
    t.Method("PlayTime", &S::PlayTime);
    t.Method("PlayLvlUp", &S::PlayLvlUp);
    t.Method("PlayOdul", &S::PlayOdul);
    t.Method("PlayHeadShot", &S::PlayHeadShot);
    t.Method("PlayFirstBlood", &S::PlayFirstBlood);
    t.Method("PlayHediye", &S::PlayHediye);
    t.Method("PlaySpin", &S::PlaySpin);
    t.Method("PlayClickSound", &S::PlayClickSound);
    t.Method("PlayAimON", &S::PlayAimON);
    t.Method("PlayAimOFF", &S::PlayAimOFF);
    t.Method("PlayShowWeapon", &S::PlayShowWeapon);
    t.Method("PlayChooseMap", &S::PlayChooseMap);
    t.Method("PlayKillAnnouncer", &S::PlayKillAnnouncer);
    t.Method("PlayStart", &S::PlayStart);
    t.Method("PlaySayac", &S::PlaySayac);
    t.Method("PlayGorevTamam", &S::PlayGorevTamam);
    t.Method("PlayWin", &S::PlayWin);
    t.Method("PlayLose", &S::PlayLose);
    t.Method("PlaySlider", &S::PlaySlider);
    t.Method("playCoinHit", &S::playCoinHit);
    t.Method("PlayGameOver", &S::PlayGameOver);
    t.Method("PlayZafer", &S::PlayZafer);
    t.Method("TicTok", &S::TicTok);
    t.Method("TicTokSon", &S::TicTokSon);
    t.Method("EndGameMusicPlay", &S::EndGameMusicPlay);
    t.Method("EndGameMusicStop", &S::EndGameMusicStop);
    t.Method("PlaySingleplayerEndMusic", &S::PlaySingleplayerEndMusic);
    t.Method("PlayCombo", &S::PlayCombo);
    t.Method("BackgroundMusic_Singleplayer", &S::BackgroundMusic_Singleplayer);
    t.Method("SesAyarlari", &S::SesAyarlari);
}

void SoundController::Start() {
    // The component that started last holds Static; there is no duplicate check like the one in
    // SingletonComponent.
    Static = this;
    // With no stored value the volume is 1.0. The fade level starts out equal to it.
    kayitliVolume = engine::PlayerPrefs::GetFloat("Ses", 1.0f);
    backgroundSoundVolume = kayitliVolume;
    for (auto& s : ayarlanacakKaynaklar)
        if (s) s->SetVolume(kayitliVolume);
}

void SoundController::swithAudioSources(engine::AudioClip* clip) {
    engine::AudioSource* a = audioSources.size() > 0 ? audioSources[0].get() : nullptr;
    engine::AudioSource* b = audioSources.size() > 1 ? audioSources[1].get() : nullptr;
    // Source 1 is not tested, so it is chosen even when it is already playing. Without a source 0
    // the choice is null and nothing plays.
    engine::AudioSource* target = a && a->IsPlaying() ? b : a;
    if (target && clip) target->PlayOneShot(clip);
}

void SoundController::swithAudioSourcesStop(engine::AudioClip*) {
    engine::AudioSource* a = audioSources.size() > 0 ? audioSources[0].get() : nullptr;
    engine::AudioSource* b = audioSources.size() > 1 ? audioSources[1].get() : nullptr;
    engine::AudioSource* target = a && a->IsPlaying() ? b : a;
    if (!target) return;
    target->SetVolume(kayitliVolume);
    target->Stop();
}

void SoundController::PlayKillAnnouncer() {
    // An empty list has no valid index, so the method returns before drawing one.
    if (kills.empty()) return;
    swithAudioSources(kills[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(kills.size())))].get());
}

void SoundController::PlayStart() {
    if (starts.empty()) return;
    swithAudioSources(starts[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(starts.size())))].get());
}

void SoundController::PlayCombo(int ComboInt) {
    // With the default eight slots, 0 to 7 are accepted and 8 is ignored. An accepted slot that
    // holds no clip is silent as well.
    if (ComboInt < 0 || ComboInt >= static_cast<int>(combolar.size())) return;
    swithAudioSources(combolar[static_cast<std::size_t>(ComboInt)].get());
}

void SoundController::PlaySayac() {
    // The countdown has three cues; a further call finds nothing to play.
    if (sayacInt < 0 || sayacInt >= static_cast<int>(sayac.size())) return;
    swithAudioSources(sayac[static_cast<std::size_t>(sayacInt)].get());
    // From the default 2 the index goes to 1, 0 and then -1, where the guard above stops further
    // calls. A slot without a clip still uses up its step, and no method of this class raises the
    // index again.
    --sayacInt;
}

void SoundController::playCoinHit() {
    // Looks up the audio source on this same object at each call instead of choosing from
    // audioSources. A missing source or clip means no sound.
    if (auto* own = GetComponent<engine::AudioSource>(); own && coinHitSound) own->PlayOneShot(coinHitSound.get());
}

void SoundController::PlayGameOver() {
    // No method of this class enables carEngine again, so a caller that resumes play has to do it.
    SetSourceOn(carEngine, false);
    swithAudioSources(gameOver.get());
}

void SoundController::PlayZafer() {
    SetSourceOn(carEngine, false);
    swithAudioSources(zafer.get());
}

// Changes only the enabled flag and makes no play or stop call. An unassigned source is skipped.
void SoundController::SetSourceOn(const Source& s, bool on) {
    if (s) s->SetEnabled(on);
}

void SoundController::PlaySingleplayerEndMusic() {
    // Set before the source check, so a later fade starts from the saved level even if an earlier
    // fade-out left the value near 0.
    backgroundSoundVolume = kayitliVolume;
    engine::AudioSource* s = backgroundGameEnd.get();
    if (!s) return;
    s->SetVolume(kayitliVolume);
    s->SetClip(singleplayerEnd.get());
    // The clip is started as a one-shot besides being set on the source. With no clip assigned,
    // the source is given an empty clip and nothing is started.
    if (singleplayerEnd) s->PlayOneShot(singleplayerEnd.get());
}

// Returns at once while the fade runs on as a coroutine. A call does not stop an earlier fade, and
// both would step the same level, so let one finish before starting the opposite one.
void SoundController::BackgroundMusic_Singleplayer(bool play) { StartCoroutine(MusicFade(play)); }

engine::Routine SoundController::MusicFade(bool fadeIn) {
    for (;;) {
        // From a level of 1 a fade-out sets 0.99, 0.98 and so on, about a hundred steps with a
        // wait of 0.01 s between them. The level keeps moving without a music source, so the loop
        // still ends.
        backgroundSoundVolume += fadeIn ? 0.01f : -0.01f;
        if (backgroundGameEnd) backgroundGameEnd->SetVolume(backgroundSoundVolume);
        // The limit is tested after the step is applied, so the routine ends just past it: a
        // fade-in that starts at a saved volume of 0.5 sets 0.51 and finishes.
        if (fadeIn ? backgroundSoundVolume > kayitliVolume : backgroundSoundVolume < 0) co_return;
        co_await engine::WaitForSeconds(0.01f);
    }
}

// Applies the value to the listed sources only. kayitliVolume and the stored preference stay as
// they were, so the music calls keep using the level read in Start.
void SoundController::SesAyarlari(float gelenValue) {
    for (auto& s : ayarlanacakKaynaklar)
        if (s) s->SetVolume(gelenValue);
}
