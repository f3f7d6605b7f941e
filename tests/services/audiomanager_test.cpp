// The sound bank, the sound switch and the settings dialog.
#include <gtest/gtest.h>

#include "assets/Sounds.h"
#include "core/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/SettingPanel.h"
#include "support/SceneFixture.h"

namespace hm {
namespace {

// Runs the audio manager and the settings dialog in small built scenes and checks what they leave
// in the stored preferences, the listener, the engine's voice count and the UI. That state is
// global and outlives a scene, so the fixture resets it before the scene loads and again after
// each test. The dialog test has a bare fixture and does its own resetting.
class SoundBank : public test::SceneTest {
protected:
    AudioManager* am = nullptr;
    // Shares the manager's object; its spatialBlend and pitch show what PlaySound and a frame step
    // did to one-shot sounds.
    AudioSource* own = nullptr;
    Image* buttonImage = nullptr;
    Text* label = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        PlayerPrefs::DeleteAll();
        AudioEngine::Reset();
        AudioListener::setVolume(1.0f);
        Load([&](Scene& s) {
            SceneObject* o = s.CreateObject("Audio");
            am = o->AddComponent<AudioManager>();
            own = o->AddComponent<AudioSource>();
            auto tick = content::sounds::Typing();
            // "Twice" is entered two times with one clip, so a lookup that stopped at the first
            // match would start one voice instead of two.
            am->gameSounds = {{"Button", content::sounds::Button()}, {"Twice", tick}, {"Twice", tick}};
            am->backgroundMusic = content::sounds::BackgroundMusic();
            SceneObject* b = s.CreateObject("SoundButton");
            buttonImage = b->AddComponent<Image>();
            am->soundButton = b;
            am->soundOn = Sprites::Get("sound_on");
            am->soundOff = Sprites::Get("sound_off");
            label = s.CreateObject("Label")->AddComponent<Text>();
            am->soundText = label;
        });
        // The tests read BGsource and the label without stepping first, so start-up has to be
        // finished here.
        Step();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
        SceneTest::TearDown();
    }
};

TEST_F(SoundBank, StartPlaysTheLoopingMusicAndShowsTheSwitch) {
    ASSERT_TRUE(am->BGsource);
    EXPECT_EQ(am->BGMusic->name, "Background Music");
    EXPECT_TRUE(am->BGsource->loop);
    EXPECT_EQ(am->BGsource->priority, 150);
    EXPECT_TRUE(am->BGsource->isPlaying());
    EXPECT_EQ(label->text, "Sounds : On");
    EXPECT_EQ(buttonImage->sprite, am->soundOn);
}

TEST_F(SoundBank, EveryEntryOfANamePlaysAndSoundOffSilencesOnlyTheButtonSounds) {
    // Counts are compared with a baseline because the looping music is already playing.
    const int before = AudioEngine::voiceCount();
    am->PlaySound("Twice", true);
    EXPECT_EQ(AudioEngine::voiceCount(), before + 2);
    EXPECT_EQ(own->spatialBlend, 0.0f);
    // An unknown name starts no voice, yet the flag is still applied: true gave a blend of 0,
    // false gives 1.
    am->PlaySound("Nothing by this name", false);
    EXPECT_EQ(own->spatialBlend, 1.0f);
    EXPECT_EQ(AudioEngine::voiceCount(), before + 2);

    // Here 1 means disabled. Both PlayButtonSound overloads obey it, while PlaySound does not
    // check it.
    PlayerPrefs::SetInt(GameManager::isSound_Disable, 1);
    const int muted = AudioEngine::voiceCount();
    am->PlayButtonSound();
    am->PlayButtonSound("Twice");
    EXPECT_EQ(AudioEngine::voiceCount(), muted);
    am->PlaySound("Button", true);  // called directly it still plays
    EXPECT_EQ(AudioEngine::voiceCount(), muted + 1);
    Step();
    EXPECT_EQ(am->BGsource->volume, 0.0f);  // the music is silent while sound is off
}

TEST_F(SoundBank, ToggleSoundTwiceComesBackOn) {
    am->ToggleSound();
    // "soundStatus" holds 1 for off and 0 for on, unlike the dialog's "Sound", which holds 2 for
    // off and 1 for on.
    EXPECT_EQ(PlayerPrefs::GetInt("soundStatus"), 1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(label->text, "Sounds : Off");
    EXPECT_EQ(buttonImage->sprite, am->soundOff);
    am->ToggleSound();
    EXPECT_EQ(PlayerPrefs::GetInt("soundStatus"), 0);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(label->text, "Sounds : On");
    EXPECT_EQ(buttonImage->sprite, am->soundOn);
}

TEST_F(SoundBank, OneShotsFollowTheTimeScaleAndTheMusicKeepsItsPitch) {
    Time::setTimeScale(0.05f);
    Step();
    EXPECT_FLOAT_EQ(own->pitch, 0.05f);
    EXPECT_FLOAT_EQ(am->BGsource->pitch, 1.0f);
}

TEST_F(SoundBank, ASettingsSwitchStoredAsAnIntegerGivesAFullVolumeOnWake) {
    // Starts away from 1.0 so that the first check proves SetVolume wrote the volume: the stored
    // integer 1 becomes 1.0.
    AudioListener::setVolume(0.3f);
    PlayerPrefs::SetInt("Sound", 1);
    am->SetVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    PlayerPrefs::SetInt("Sound", 2);  // "off" in the dialog: 2.0 read as a volume, clamped
    am->SetVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

class Settings : public test::SceneTest {};

TEST_F(Settings, TheDialogShowsTheSwitchPausesAudioAndSetsTheQuality) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("Sound", 2);
    // The flag is static and keeps its value between panels; false makes the first press the
    // pausing one.
    SettingPanel::issound = false;
    SettingPanel* panel = nullptr;
    Slider* slider = nullptr;
    SceneObject *on = nullptr, *off = nullptr;
    Load([&](Scene& s) {
        panel = s.CreateObject("Settings")->AddComponent<SettingPanel>();
        on = s.CreateObject("On");
        off = s.CreateObject("Off");
        // Both objects start opposite to the stored "off", so the checks after the step prove the
        // panel switched them.
        off->SetActive(false);
        slider = s.CreateObject("Quality")->AddComponent<Slider>();
        // The range must reach past the 2.9 set below.
        slider->maxValue = 5;
        panel->MySLider = slider;
        panel->soundON = on;
        panel->soundOFF = off;
    });
    Step();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    // The first press after a start always pauses: the flag is not read back from "Sound".
    panel->Soundfun();
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 2);
    panel->Soundfun();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
    // The quality level is global too, so it is saved here and put back at the end.
    const int quality = QualitySettings::GetQualityLevel();
    // The fraction is dropped, not rounded: 2.9 selects level 2, not 3.
    slider->setValue(2.9f);
    panel->QualityFun();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(quality);
    PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace hm
