// The silent mixer keeps a real mixer's timing: what a player would hear, a test can see.
#include "platform/Assets.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/scene/SceneManager.h"

#include "Autoplay.h"
#include "../common/GameStatics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ls {
namespace {

// Sixty frames make a second, so the frame counts expected below are the clip's seconds times 60,
// divided by the pitch.
constexpr float kDt = 1.0f / 60;

/// A clip of exactly `seconds` of silence at 1000 samples a second, so frame counts are exact.
std::shared_ptr<AudioClip> clipOf(float seconds, const std::string& name = "test") {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 1000;
    // Rounding matters because a float product can land just under a whole number, and truncating
    // it would lose a sample.
    c->samples.assign(size_t(std::lround(seconds * 1000)), 0);
    return c;
}

// The world is declared before the object because members are initialised in that order and the
// object is created in the world.
struct AudioFixture : ::testing::Test {
    World world;
    Object& obj = world.createObject("Speaker");
    // The fields are set before the source is added, because adding it to an active object is what
    // starts a play-on-awake source. The object shares ownership, so the returned reference stays
    // valid after the local pointer is gone.
    AudioSource& addSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false, bool loop = false) {
        auto s = std::make_shared<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = playOnAwake;
        s->loop = loop;
        obj.addComponent(s);
        return *s;
    }
    // Runs frames until the source falls silent and returns how many it took. A source that is
    // already silent gives 0, and one that never stops gives the limit instead of hanging the
    // test.
    int framesUntilSilent(AudioSource& s, int limit = 1000) {
        int n = 0;
        while (s.isPlaying() && n < limit) {
            world.frame(kDt);
            ++n;
        }
        return n;
    }
};

TEST_F(AudioFixture, AClipPlaysForItsLengthThenStops) {
    // 0.5 s at 1/60 s a frame: heard in the frame it starts and the 29 after it.
    AudioSource& s = addSource(clipOf(0.5f));
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(framesUntilSilent(s), 30);
    // Once the clip has ended the position is back at the start, not left at the clip's length.
    EXPECT_FLOAT_EQ(s.playbackTime(), 0);
    EXPECT_EQ(s.playCount(), 1);
}

TEST_F(AudioFixture, PitchShortensThePlay) {
    AudioSource& s = addSource(clipOf(0.5f));
    // At double pitch the clip is consumed twice as fast: 0.5 s lasts 0.25 s, which is 15 frames.
    s.pitch = 2;
    s.play();
    EXPECT_EQ(framesUntilSilent(s), 15);
}

TEST_F(AudioFixture, ALoopPlaysUntilStopped) {
    AudioSource& s = addSource(clipOf(0.1f), false, true);
    s.play();
    // 120 frames are two seconds, or twenty passes of the 0.1 s clip. The position must wrap on
    // each pass and so stays below the clip's length.
    for (int k = 0; k < 120; ++k) world.frame(kDt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.playbackTime(), 0.1f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, OneShotsOverlapTheMainClipAndEachOther) {
    AudioSource& s = addSource(clipOf(1.0f, "long"));
    s.play();
    world.frame(kDt);
    float before = s.playbackTime();
    s.playOneShot(clipOf(0.1f, "blip"));
    s.playOneShot(clipOf(0.2f, "blip2"), 0.5f);
    // Nothing of the main clip is replaced or restarted.
    EXPECT_FLOAT_EQ(s.playbackTime(), before);
    // One-shots are counted and listed together with the main clip, in the order they were asked
    // for.
    EXPECT_EQ(s.playCount(), 3);
    EXPECT_EQ(s.playedClips(), (std::vector<std::string>{"long", "blip", "blip2"}));
    // stop ends the main clip only. No frame has passed since the one-shots began, so the longer
    // one still has its full 0.2 s, or 12 frames.
    s.stop();
    EXPECT_TRUE(s.isPlaying()) << "the one-shots still sound";
    EXPECT_EQ(framesUntilSilent(s), 12);
}

TEST_F(AudioFixture, PauseHoldsEverySourceWhereItWas) {
    AudioSource& s = addSource(clipOf(0.5f));
    s.play();
    s.playOneShot(clipOf(0.25f, "blip"));
    for (int k = 0; k < 10; ++k) world.frame(kDt);
    float at = s.playbackTime();
    world.audio().setPaused(true);
    for (int k = 0; k < 100; ++k) world.frame(kDt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.playbackTime(), at);
    world.audio().setPaused(false);
    // The main clip had 30 frames and played 10 before the pause. The one-shot had 15 and has 5
    // left, so the main clip decides when the source falls silent.
    EXPECT_EQ(framesUntilSilent(s), 20) << "resumes with the 20 frames it had left";
}

TEST_F(AudioFixture, ADisabledSourceIsSilent) {
    AudioSource& s = addSource(clipOf(0.5f));
    s.setEnabled(false);
    // Requests to a disabled source are dropped, not kept for later: the count stays 0.
    s.play();
    s.playOneShot(clipOf(0.5f));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 0);

    s.setEnabled(true);
    s.play();
    world.frame(kDt);
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying()) << "disabling stops what plays";
}

TEST_F(AudioFixture, ALoopingPlayOnAwakeSourceStartsWhenEnabled) {
    Object& holder = world.createObject("Boost");
    // The holder is inactive when the source is added, so adding it starts nothing. Activating the
    // holder is what does.
    holder.setActive(false);
    auto src = std::make_shared<AudioSource>();
    src->clip = clipOf(0.2f, "boost");
    src->loop = true;
    holder.addComponent(src);
    EXPECT_FALSE(src->isPlaying());
    holder.setActive(true);
    EXPECT_TRUE(src->isPlaying());
    for (int k = 0; k < 60; ++k) world.frame(kDt);
    EXPECT_TRUE(src->isPlaying());
    src->setEnabled(false);
    src->setEnabled(true);
    // The first play came from activating the holder, the second from enabling the source again.
    // The passes of the loop in between add nothing to the count.
    EXPECT_EQ(src->playCount(), 2) << "each enabling starts it again";
}

TEST_F(AudioFixture, MasterVolumeStaysBetweenSilenceAndFull) {
    world.audio().setMasterVolume(3);
    EXPECT_FLOAT_EQ(world.audio().masterVolume(), 1);
    world.audio().setMasterVolume(-1);
    EXPECT_FLOAT_EQ(world.audio().masterVolume(), 0);
}

TEST_F(AudioFixture, NothingIsQueuedWhilePaused) {
    // A brake held through a pause asks for its sound every frame; none of it waits for the resume.
    AudioSource& s = addSource(nullptr);
    auto squeal = clipOf(0.5f, "brake");
    world.audio().setPaused(true);
    for (int k = 0; k < 600; ++k) {
        s.playOneShot(squeal);
        world.frame(kDt);
    }
    world.audio().setPaused(false);
    EXPECT_FALSE(s.isPlaying());
    // Requests made during the pause are not even counted as plays, so callers may keep asking
    // every frame without filling a queue.
    EXPECT_EQ(s.playCount(), 0);
    s.playOneShot(squeal);
    EXPECT_EQ(framesUntilSilent(s), 30) << "after the pause a request plays as usual";
}

TEST_F(AudioFixture, AClipStillSoundingRestartsInsteadOfStacking) {
    // A 0.6 s clip asked for again after `frames` frames: in its first half the request only keeps
    // it going; later it starts over. Either way one voice sounds.
    struct Case {
        int frames;
        int framesLeftAfter;  // until silence, counted from the second request
        int played;
    };
    // The clip lasts 36 frames. Asked again after 6, it keeps its remaining 30 and the count stays
    // 1. After 18, exactly half, it already starts over: 36 frames are left and the count is 2.
    for (Case c : {Case{6, 30, 1}, Case{18, 36, 2}, Case{30, 36, 2}}) {
        SCOPED_TRACE(c.frames);
        AudioSource& s = addSource(nullptr);
        auto clip = clipOf(0.6f, "squeal");
        s.playOneShot(clip);
        for (int k = 0; k < c.frames; ++k) world.frame(kDt);
        s.playOneShot(clip);
        EXPECT_EQ(s.playCount(), c.played);
        EXPECT_EQ(framesUntilSilent(s), c.framesLeftAfter);
        s.setEnabled(false);
    }
}

TEST_F(AudioFixture, VoicesStayWithinTheLimitsPerClipAndInAll) {
    auto tick = clipOf(1.0f, "tick");
    std::vector<AudioSource*> sources;
    for (int k = 0; k < 40; ++k) sources.push_back(&addSource(nullptr));
    // Counts sources that sound, not voices. The two agree here because each source is asked to
    // play only once.
    auto sounding = [&] {
        int n = 0;
        for (auto* s : sources) n += s->isPlaying() ? 1 : 0;
        return n;
    };
    // No frame is run between requests, so no clip ends by itself and a source that went silent
    // must have lost its voice to a newer request.
    for (int k = 0; k < 10; ++k) sources[size_t(k)]->playOneShot(tick);
    EXPECT_EQ(sounding(), Audio::kVoicesPerClip) << "one clip on many sources";
    EXPECT_TRUE(sources[9]->isPlaying()) << "the newest request is heard; the oldest made room";
    EXPECT_FALSE(sources[0]->isPlaying());
    // Each clip has its own name, which keeps the limit per clip out of play and leaves the
    // overall limit to be tested.
    for (int k = 10; k < 40; ++k) sources[size_t(k)]->playOneShot(clipOf(1.0f, "clip" + std::to_string(k)));
    EXPECT_EQ(sounding(), Audio::kOneShotVoices) << "many clips at once";
    EXPECT_TRUE(sources[39]->isPlaying());
}

TEST(AudioLevels, ThePlayersVolumesScaleTheMixedOutput) {
    // A music source and an effect source, each a steady quarter of full scale: the mix's peak is
    // the sum of each at its group's volume (as a share of the peak at full volumes).
    struct Case {
        float music, effects, share;
    };
    // Set by the first case, which has both volumes at 1, so that case has to stay first: the
    // others are measured against its peak.
    float full = 0;
    for (Case c : {Case{1, 1, 1}, Case{0.5f, 1, 0.75f}, Case{0, 0.5f, 0.25f}, Case{1, 0, 0.5f}, Case{0, 0, 0}}) {
        World world;
        world.audio().setMetering(true);
        world.audio().setMusicVolume(c.music);
        world.audio().setEffectsVolume(c.effects);
        Object& o = world.createObject("Speakers");
        for (bool music : {true, false}) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = music ? "song" : "engine";
            clip->sampleRate = 8000;
            // A constant sample value keeps the mix level, so its peak is simply a sum. With music
            // at 0.5 and effects at 1, that is 1.5 of 2 equal parts, a share of 0.75.
            clip->samples.assign(8000 * 4, std::int16_t(32767 / 4));
            auto s = std::make_shared<AudioSource>();
            s->clip = clip;
            s->loop = true;
            s->music = music;
            o.addComponent(s);
        }
        for (int k = 0; k < 90; ++k) world.frame(kDt);
        const float peak = world.audio().levels().peak;
        if (c.share == 1) full = peak;
        // Stops before the division below if nothing was metered, since a peak near zero would
        // make the shares meaningless.
        ASSERT_GT(full, 0.05f) << "the full mix is heard";
        EXPECT_NEAR(peak / full, c.share, 0.01f) << "music " << c.music << ", effects " << c.effects;
    }
}

TEST(AudioLevels, AHighwayRunRarelyReachesTheLimiter) {
    // Twenty-five seconds of the autoplay rider (music, engine, brakes, nitrous, coins, crashes),
    // mixed off-line exactly as a device would hear it.
    resetGameStatics();
    World world;
    world.audio().setMetering(true);
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world.scenes().loadBuildList(problems));
    ASSERT_TRUE(world.scenes().loadNow(2, problems));
    Autoplay bot(world);
    for (int k = 0; k < 25 * 60; ++k) {
        // The rider acts before the frame is run, so its input is already there when that frame is
        // processed.
        bot.beforeFrame();
        world.frame(kDt);
    }
    const Audio::Levels levels = world.audio().levels();
    // 25 seconds hold 50 half-second windows. One fewer is accepted, as the last may not have
    // closed when the run ends.
    EXPECT_GE(levels.windows, 49);
    // The division is in whole numbers: 50 windows allow 2 limited ones, 49 allow only 1.
    EXPECT_LE(levels.limitedWindows, levels.windows / 25) << "limited in " << levels.limitedWindows << " of "
                                                          << levels.windows << " half-second windows; peak "
                                                          << levels.peak;
    // The ride changes the game's statics, which would otherwise carry over into later tests.
    resetGameStatics();
}

TEST(Clips, EveryGameClipIsShortAudibleAndBelowFullScale) {
    World world;
    for (const std::string& name : clipRecipeNames()) {
        auto clip = world.assets().get<AudioClip>(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        // Decibels relative to full scale, where 0 is the loudest possible sample. The band from
        // -6 to -1 is about half to nine tenths of full scale.
        float peak = peakDbfs(*clip);
        EXPECT_LE(peak, -1.0f) << name;
        EXPECT_GT(peak, -6.0f) << name << " is too quiet";
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LE(clip->length(), 8.0f) << name;
    }
    // An unknown name gives an empty pointer, not a silent clip.
    EXPECT_FALSE(world.assets().get<AudioClip>("noSuchSound"));
}

TEST(Clips, ARecipesClipIsMadeOnlyWhenADevicePlaysIt) {
    World quiet;
    auto music = quiet.assets().get<AudioClip>("music");
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->made());
    EXPECT_FLOAT_EQ(music->length(), 8.0f) << "the length is known before the samples";
    Object& holder = quiet.createObject("Speaker");
    auto src = std::make_shared<AudioSource>();
    src->clip = music;
    holder.addComponent(src);
    for (int k = 0; k < 60; ++k) quiet.frame(kDt);
    EXPECT_TRUE(src->isPlaying()) << "the silent mixer keeps the clip's timing";
    EXPECT_FALSE(music->made()) << "nobody hears it, so nobody pays for it";
    // ready makes the samples on the first call and returns them: 8 seconds at 44100 a second are
    // 352800.
    EXPECT_EQ(music->ready().size(), size_t(8 * 44100));
    EXPECT_TRUE(music->made());

    // The last argument 0 leaves a driver already chosen in the environment in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WorldOptions withSound;
    withSound.sound = true;
    World loud(withSound);
    if (!loud.audio().hasDevice()) GTEST_SKIP() << "no audio device here";
    auto coin = loud.assets().get<AudioClip>("coin");
    Object& o = loud.createObject("Speaker");
    auto effects = std::make_shared<AudioSource>();
    effects->playOnAwake = false;
    o.addComponent(effects);
    // Loading the clip is not enough to make its samples, even in a world with a device. The
    // request to play it is.
    EXPECT_FALSE(coin->made());
    effects->playOneShot(coin);
    EXPECT_TRUE(coin->made()) << "made on the game thread before the device sees it";
    // Drops the source's voices while the world and its device still exist.
    o.setActive(false);
}

TEST(Clips, AHeadlessRideOnTheHighwayMakesNoSound) {
    World world;
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world.scenes().loadBuildList(problems));
    ASSERT_TRUE(world.scenes().loadNow(2, problems));
    for (int k = 0; k < 120; ++k) world.frame(kDt);
    const std::vector<std::string> recipes = clipRecipeNames();
    // Counts the recipe clips that were found, because the loop would pass without checking
    // anything if the scene had none.
    int clips = 0;
    for (AudioSource* s : world.findObjectsOfType<AudioSource>())
        if (s->clip && std::find(recipes.begin(), recipes.end(), s->clip->name) != recipes.end()) {
            ++clips;
            EXPECT_FALSE(s->clip->made()) << s->clip->name;  // recordings are read whole; recipes wait
        }
    EXPECT_GT(clips, 0);
}

TEST(Clips, ARecordedClipUnderTheAssetsFolderIsReadAndMadeMono) {
    // Half a second of 22050 Hz stereo 16-bit: left a constant, right its negative, so mono is silence.
    namespace fs = std::filesystem;
    fs::path root = fs::path(::testing::TempDir()) / "wav-assets";
    fs::create_directories(root / "audio");
    // A stereo frame of 16-bit samples takes 4 bytes, so 11025 frames make 44100 bytes of data.
    const std::uint32_t rate = 22050, frames = rate / 2, bytes = frames * 4;
    std::ofstream f(root / "audio" / "horn.wav", std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The header is 44 bytes long, and the RIFF size leaves out the first 8, hence 36 plus the
    // data. After the format chunk's size of 16 come 1 for plain PCM, 2 channels, the sample rate
    // and the bytes per second.
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8); u32(16); u16(1); u16(2); u32(rate); u32(rate * 4);
    u16(4); u16(16); f.write("data", 4); u32(bytes);
    for (std::uint32_t k = 0; k < frames; ++k) { u16(std::uint16_t(8000)); u16(std::uint16_t(-8000)); }
    // The stream is still in scope when the world reads the file, so it is closed here to get its
    // last bytes onto the disk.
    f.close();

    WorldOptions o;
    o.assetsRoot = root.string();
    World world(o);
    auto clip = world.assets().get<AudioClip>("horn");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 22050);
    // Mixing to mono leaves one sample for each stereo frame, so the count is the number of frames
    // and not twice that.
    EXPECT_EQ(clip->samples.size(), size_t(frames));
    EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
    // The two channels cancel out. A difference of 1 is allowed for rounding.
    EXPECT_LE(std::abs(int(clip->samples[frames / 2])), 1);
    EXPECT_FALSE(world.assets().get<AudioClip>("missingHorn"));
}

TEST(Clips, LoopsCloseWithoutAClick) {
    // The step from the last sample back to the first is no bigger than steps inside the clip.
    for (const char* name : {"engine", "music"}) {
        auto clip = synthesizeClip(name);
        ASSERT_TRUE(clip);
        const auto& s = clip->samples;
        // The largest step between neighbouring samples is the clip's own measure of smoothness. A
        // bigger jump where the loop closes would be heard as a click on every pass.
        int largest = 0;
        for (size_t k = 1; k < s.size(); ++k) largest = std::max(largest, std::abs(s[k] - s[k - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << name;
    }
}

TEST(Clips, TheEngineLoopPlaysThroughASource) {
    World world;
    Object& bike = world.createObject("Bike");
    auto s = std::make_shared<AudioSource>();
    s->clip = world.assets().get<AudioClip>("engine");
    s->loop = true;
    bike.addComponent(s);
    s->pitch = 1.8f;  // faster riding, higher note
    // Five seconds at 1.8 times the speed, with the source still expected to sound at the end. The
    // loop's passes leave a single entry in the list of played clips.
    for (int k = 0; k < 300; ++k) world.frame(kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playedClips(), std::vector<std::string>{"engine"});
}

TEST(AudioDevice, ARealDeviceKeepsTheSameTimingAsTheSilentMixer) {
    // SDL's dummy driver runs the device thread without sound hardware (unless another is chosen).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WorldOptions withSound;
    withSound.sound = true;
    World loud(withSound), quiet;
    if (!loud.audio().hasDevice()) GTEST_SKIP() << "no audio device here";
    // One row for each world, holding a 1 for every frame in which the effects source sounds. The
    // rows are compared whole, so a difference of a single frame fails.
    std::vector<int> heard[2];
    World* worlds[2] = {&loud, &quiet};
    for (int w = 0; w < 2; ++w) {
        Object& o = worlds[w]->createObject("Speaker");
        auto engine = std::make_shared<AudioSource>();
        engine->clip = worlds[w]->assets().get<AudioClip>("engine");
        engine->loop = true;
        o.addComponent(engine);
        auto effects = std::make_shared<AudioSource>();
        effects->playOnAwake = false;
        o.addComponent(effects);
        for (int f = 0; f < 90; ++f) {
            engine->pitch = 1.0f + float(f) / 90;
            // The coin is asked for on frames 0, 20, 40, 60 and 80. On frame 60 the request comes
            // before the pause is lifted two lines further down, so it falls within the pause and
            // both mixers have to drop it.
            if (f % 20 == 0) effects->playOneShot(worlds[w]->assets().get<AudioClip>("coin"));
            // The pause covers frames 45 to 59, so a coin still sounding from frame 40 must be
            // held for 15 frames in both worlds.
            if (f == 45) worlds[w]->audio().setPaused(true);
            if (f == 60) worlds[w]->audio().setPaused(false);
            worlds[w]->frame(kDt);
            heard[w].push_back(effects->isPlaying() ? 1 : 0);
        }
        o.setActive(false);  // voices are dropped while the device still runs
    }
    EXPECT_EQ(heard[0], heard[1]);
}

}  // namespace
}  // namespace ls
