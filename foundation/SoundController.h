/*
 * Callers reach the component through Static once Start has run, and call one method per cue. The
 * inline cue methods only fetch their clip and leave the choice of source to swithAudioSources,
 * while the music methods act on backgroundGameEnd. Describe registers clips, sources and cue
 * methods by name, so a new cue needs its field, its method and an entry for each there.
 */
#pragma once
// The scene's sound hub: named one-shots on two alternating sources, announcer clips, the saved volume
// and the end-of-level music fades.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/audio/Audio.h"

class SoundController : public engine::Behaviour {
public:
    // Empty until a component's Start has run, so code that runs earlier, such as another object's
    // Awake, must check it.
    static inline engine::Ref<SoundController> Static;

    using Clip = engine::Ref<engine::AudioClip>;
    using Source = engine::Ref<engine::AudioSource>;
    // A clip may stay unassigned: its cue method then passes null, which swithAudioSources
    // ignores.
    Clip hitmarker, hitmarker_head, negative, singleplayerEnd, ammoPickUp, armorPickUp, rankStarDown, rank, casino, coinSeveral, openingCase, spray, gem, tutor, screenshot, upgrade, upgradeFailed, victory, defeat, draw, kill, metalHit, gorevTamam, time, health, roundEnd, armory, equip, registerCash, lvlUp, headShot, firstBlood, clickSound, coinHitSound, zafer, aimON, aimOFF, show_weapon, chooseMap, odul, timeIsUp, hediye, spin, youLose, gameOver;
    std::vector<Clip> combolar = std::vector<Clip>(8);
    // PlayKillAnnouncer plays a random element of this list, and PlayStart does the same with
    // starts.
    std::vector<Clip> kills;
    std::vector<Clip> starts;
    std::vector<Clip> sayac = std::vector<Clip>(3);

    std::vector<Source> audioSources = std::vector<Source>(2);
    // The sources whose volume Start and SesAyarlari set. The pair in audioSources is affected
    // only if it is listed here too.
    std::vector<Source> ayarlanacakKaynaklar;
    Source backgroundGameEnd, tiktok, carEngine;
    // The saved volume as read in Start; it is also the upper limit of a music fade-in.
    float kayitliVolume = 1;
    // The running level of the music fade. It outlives each fade, so the next one continues from
    // where the last ended.
    float backgroundSoundVolume = 1;
    // Index of the next element of sayac to play, counting down; -1 means the countdown is used
    // up.
    int sayacInt = 2;
    // Differs from the clip timeIsUp only in letter case, and both are registered in Describe, so
    // take care which one is meant.
    bool timeISup = true;
    engine::Ref<engine::Component> sesSlider;
    engine::Ref<engine::GameObject> BgSoundsObj;
    int gelenKorna = 0;

    // The one-shot rule: source 1 while source 0 plays, else source 0.
    void swithAudioSources(engine::AudioClip* clip);
    void swithAudioSourcesStop(engine::AudioClip* clip);

    void PlayNegative() { swithAudioSources(negative.get()); }
    void PlayPickUpAmmo() { swithAudioSources(ammoPickUp.get()); }
    void PlayPickUpArmor() { swithAudioSources(armorPickUp.get()); }
    void PlayRank() { swithAudioSources(rank.get()); }
    // The method name says Start where the clip's name says Star. Describe registers each under
    // its own spelling.
    void PlayRankStartDown() { swithAudioSources(rankStarDown.get()); }
    void PlayCasino() { swithAudioSources(casino.get()); }
    void PlayCoinSeveral() { swithAudioSources(coinSeveral.get()); }
    void PlayHitMarker_Head() { swithAudioSources(hitmarker_head.get()); }
    void PlayHitMarker() { swithAudioSources(hitmarker.get()); }
    void PlayGem() { swithAudioSources(gem.get()); }
    void PlayOpenCase() { swithAudioSources(openingCase.get()); }
    void PlayTutor() { swithAudioSources(tutor.get()); }
    void PlayScreenShot() { swithAudioSources(screenshot.get()); }
    void PlaySpray() { swithAudioSources(spray.get()); }
    void PlayUpgrade() { swithAudioSources(upgrade.get()); }
    void PlayUpgradeFailed() { swithAudioSources(upgradeFailed.get()); }
    void PlayVictory() { swithAudioSources(victory.get()); }
    void PlayDefeat() { swithAudioSources(defeat.get()); }
    void PlayDraw() { swithAudioSources(draw.get()); }
    void PlayMetalHit() { swithAudioSources(metalHit.get()); }
    void PlayKill() { swithAudioSources(kill.get()); }
    void PlayRegisterCash() { swithAudioSources(registerCash.get()); }
    void PlayArmory() { swithAudioSources(armory.get()); }
    void PlayEquip() { swithAudioSources(equip.get()); }
    void PlayRoundEnd() { swithAudioSources(roundEnd.get()); }
    void PlayHealth() { swithAudioSources(health.get()); }
    void PlayTime() { swithAudioSources(time.get()); }
    void PlayLvlUp() { swithAudioSources(lvlUp.get()); }
    void PlayOdul() { swithAudioSources(odul.get()); }
    void PlayHeadShot() { swithAudioSources(headShot.get()); }
    void PlayFirstBlood() { swithAudioSources(firstBlood.get()); }
    void PlayHediye() { swithAudioSources(hediye.get()); }
    void PlaySpin() { swithAudioSources(spin.get()); }
    void PlayClickSound() { swithAudioSources(clickSound.get()); }
    void PlayAimON() { swithAudioSources(aimON.get()); }
    void PlayAimOFF() { swithAudioSources(aimOFF.get()); }
    void PlayShowWeapon() { swithAudioSources(show_weapon.get()); }
    void PlayChooseMap() { swithAudioSources(chooseMap.get()); }

    // Here the caller supplies the clip, so one method can serve different sounds; a null clip is
    // silent.
    void PlaySarjorCikar(engine::AudioClip* clip) { swithAudioSources(clip); }
    void PlaySarjorTak(engine::AudioClip* clip) { swithAudioSources(clip); }
    void PlaySarjorKilit(engine::AudioClip* clip) { swithAudioSources(clip); }
    void PlayKillAnnouncer();
    void PlayStart();
    void PlayCombo(int ComboInt);
    // Elements 2, 1, 0 on successive calls; a fourth call plays nothing.
    void PlaySayac();
    void PlayGorevTamam() {}
    void PlayWin() {}
    void PlayLose() {}
    void PlaySlider() {}
    void playCoinHit();
    void PlayGameOver();
    void PlayZafer();
    // This and the next three methods switch a whole source on or off through its enabled flag,
    // bypassing the one-shot pair.
    void TicTok() { SetSourceOn(tiktok, true); }
    void TicTokSon() { SetSourceOn(tiktok, false); }
    void EndGameMusicPlay() { SetSourceOn(backgroundGameEnd, true); }
    void EndGameMusicStop() { SetSourceOn(backgroundGameEnd, false); }
    void PlaySingleplayerEndMusic();
    void BackgroundMusic_Singleplayer(bool play);
    void SesAyarlari(float gelenValue);

    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    static void SetSourceOn(const Source& s, bool on);
    // Steps backgroundSoundVolume up to the saved volume or down to 0. It reads kayitliVolume
    // afresh at each step, so a change during a fade-in moves its end point.
    engine::Routine MusicFade(bool fadeIn);
};
ENGINE_COMPONENT(SoundController)
