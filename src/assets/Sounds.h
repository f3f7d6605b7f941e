#pragma once
// The game's sounds, made in code (no recorded assets): interface clicks, the typing tick of
// the banners, the task-complete and checkpoint chimes, the diesel engine loop and the
// background tune. Each is made once, on first use, and shared.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hm::content {

namespace sounds {
constexpr int kSampleRate = 44100;
// Tempo of the background tune: a beat is exactly 23625 samples, so the loop closes on a
// sample boundary.
constexpr int kMusicBpm = 112;
constexpr int kMusicBars = 16;

std::shared_ptr<AudioClip> Button();        // a soft wooden "tok"
std::shared_ptr<AudioClip> Typing();        // a light tick per typed letter
std::shared_ptr<AudioClip> TaskComplete();  // a rising four-note marimba arpeggio
std::shared_ptr<AudioClip> Checkpoint();    // a two-note celesta chime
std::shared_ptr<AudioClip> Patch();         // a soft thump for a worked crop patch
std::shared_ptr<AudioClip> EngineLoop();    // one second of diesel idle, seamless when looped
std::shared_ptr<AudioClip> WorkingLoop();   // one second of an implement at work, seamless
std::shared_ptr<AudioClip> BackgroundMusic();  // a stereo country tune in G, seamless loop

// "Button", "Typing", "TaskComplete", "Checkpoint", "Patch", "Engine", "Working", "Music";
// nullptr for others.
std::shared_ptr<AudioClip> Named(std::string_view name);
const std::vector<std::string_view>& Names();
// Makes a one-shot or a vehicle loop anew and counts its sample frames (the length its clip
// promises); 0 for other names.
std::size_t MakeFrames(std::string_view name);
}  // namespace sounds

}  // namespace hm::content
