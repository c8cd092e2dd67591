// qvx-bench-estimate: how good a batch's time left is. Converts a mixed
// batch with the converter the window and the command line use, feeds its
// reports to run::BatchProgress as they do, writes the estimate once a
// second, and at the end compares each estimate with the time that was
// really left.
//
//   qvx-bench-estimate [--jobs 3] [--durations known|probed|unknown] [--pause-at S --pause 60] WORK_FOLDER
//
// The sources (twelve test clips of 10 to 120 s, 480x270, 25 fps, stereo
// sound) are made with the ffmpeg command line in WORK_FOLDER/sources once.
// They go through profiles 100 (MPEG-4 AVI), 302 (H.264 MP4) and 600 (MP3)
// in turn, each profile a kind of task of its own, as the window tells
// them apart. "known" durations are what the window has (it probes every
// source it adds); "probed" is the command line's way: the worker program
// reads them before the batch starts; "unknown" is a batch of sources that
// do not tell their duration until they have started. With --pause-at the batch is paused after S
// seconds for --pause seconds, and the estimate just before and just after
// is printed.

#include "engine/Converter.h"
#include "engine/QueueDispatcher.h"
#include "engine/SourceDurations.h"
#include "profiles/Profiles.h"
#include "run/BatchProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDurations[] = {45, 120, 10, 80, 25, 100, 60, 15, 110, 35, 70, 90};
constexpr int kProfiles[] = {100, 302, 600};

std::string makeSource(const fs::path& folder, int index, int seconds)
{
    const fs::path file = folder / ("source" + std::to_string(index) + ".mkv");
    if (fs::exists(file))
        return file.string();
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=480x270:rate=25:duration=" +
                                std::to_string(seconds) +
                                " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds) +
                                " -ac 2 -c:v libx264 -preset veryfast -c:a aac '" + file.string() + ".part.mkv' && mv '" +
                                file.string() + ".part.mkv' '" + file.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make " + file.string());
    return file.string();
}

struct Sample {
    double wall;                  // seconds since the start, the pause included
    std::optional<int64_t> left;  // the estimate
    std::optional<int> percent;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    int jobs = 3;
    std::string durationsFrom = "known";
    double pauseAt = -1;
    int pauseFor = 60;
    fs::path work;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--jobs" && i + 1 < args.size())
            jobs = std::stoi(args[++i]);
        else if (args[i] == "--durations" && i + 1 < args.size())
            durationsFrom = args[++i];
        else if (args[i] == "--pause-at" && i + 1 < args.size())
            pauseAt = std::stod(args[++i]);
        else if (args[i] == "--pause" && i + 1 < args.size())
            pauseFor = std::stoi(args[++i]);
        else
            work = args[i];
    }
    if (work.empty()) {
        std::cerr << "usage: qvx-bench-estimate [--jobs N] [--durations known|probed|unknown] [--pause-at S --pause "
                     "60] WORK_FOLDER\n";
        return 2;
    }
    fs::create_directories(work / "sources");
    fs::remove_all(work / "out");
    fs::create_directories(work / "out");

    engine::QueueDispatcher dispatcher;
    engine::Converter converter(dispatcher);
    if (!converter.LoadAVLib(engine::runningProgramFolder())) {
        std::cerr << converter.LastErrMsg() << "\n";
        return 1;
    }
    std::vector<run::PlannedTask> tasks;
    std::vector<std::string> sources;
    for (size_t i = 0; i < std::size(kDurations); ++i) {
        const std::string source = makeSource(work / "sources", static_cast<int>(i), kDurations[i]);
        const int row = kProfiles[i % std::size(kProfiles)];
        const profiles::ProfileFields fields = profiles::defaultsFor(row);
        engine::TOutputOptions options = profiles::outputOptionsOf(fields);
        if (!fields.Video_FileExt.empty())
            options.FileExt = fields.Video_FileExt;
        const std::string extension = profiles::outputExtensionOf(
            profiles::captionOf(profiles::decodeRowProfileNumber(row)));
        const int task = converter.AddTask(source, {});
        converter.SetOutputFile(task, (work / "out" / ("out" + std::to_string(i) + extension)).string(), options);
        tasks.push_back({durationsFrom == "known" ? int64_t(kDurations[i]) * 1'000'000 : 0, std::to_string(row)});
        sources.push_back(source);
    }

    const Clock::time_point start = Clock::now();
    if (durationsFrom == "probed") {
        const std::vector<int64_t> probed = engine::probeSourceDurations(converter.WorkerPath(), sources);
        for (size_t i = 0; i < tasks.size(); ++i)
            tasks[i].duration = probed[i];
        std::printf("durations probed in %.2f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    }
    run::BatchProgress batch(tasks, jobs, Clock::now());
    bool ended = false;
    int failures = 0;
    converter.OnProgress = [&](const engine::TProgressInfo& p) {
        batch.progress(p.TaskIndex, p.CurrentDuration, p.TotalDuration, Clock::now());
    };
    converter.OnTerminate = [&](const engine::TTerminateInfo& end) {
        if (end.TaskIndex < 0) {
            ended = true;
            return;
        }
        failures += end.Exception;
        batch.ended(end.TaskIndex, end.Finished ? run::BatchProgress::End::Finished : run::BatchProgress::End::Failed,
                    Clock::now());
    };
    if (!converter.Start(jobs)) {
        std::cerr << converter.LastErrMsg() << "\n";
        return 1;
    }
    std::vector<Sample> samples;
    Clock::time_point nextSample = start;
    std::optional<double> pausedFrom;
    std::optional<int64_t> beforePause;
    std::optional<int64_t> afterPause;
    std::optional<Clock::time_point> resumedAt;
    std::optional<int64_t> fiveAfter;  // 5 s after the resume
    const auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    while (!ended) {
        dispatcher.pump(std::chrono::milliseconds(50));
        const Clock::time_point now = Clock::now();
        if (pauseAt >= 0 && !pausedFrom && seconds(now) >= pauseAt) {
            beforePause = batch.secondsLeft();
            converter.Pause();
            batch.pause(now);
            pausedFrom = seconds(now);
            std::this_thread::sleep_for(std::chrono::seconds(pauseFor));
            dispatcher.pump(std::chrono::milliseconds(0));
            afterPause = batch.secondsLeft();
            resumedAt = Clock::now();
            // One sample a second of the run, not a burst for the seconds of the pause.
            nextSample = *resumedAt;
            batch.resume(*resumedAt);
            converter.Resume();
            continue;
        }
        if (resumedAt && !fiveAfter && now - *resumedAt >= std::chrono::seconds(5))
            fiveAfter = batch.secondsLeft();
        if (now >= nextSample) {
            samples.push_back({seconds(now), batch.secondsLeft(), batch.percent()});
            nextSample += std::chrono::seconds(1);
        }
    }
    const double wall = seconds(Clock::now());
    const double paused = pausedFrom ? pauseFor : 0;

    // The error of each estimate from a quarter of the batch's running time
    // on, against what was really left of it (a pause still to come not counted).
    std::vector<double> relative;
    std::vector<double> absolute;
    int notKnown = 0;
    for (const Sample& s : samples) {
        if (s.wall - (pausedFrom && s.wall > *pausedFrom ? paused : 0) < (wall - paused) / 4)
            continue;
        double left = wall - s.wall;
        if (pausedFrom && s.wall < *pausedFrom)
            left -= paused;
        if (!s.left) {
            ++notKnown;
            continue;
        }
        absolute.push_back(std::abs(double(*s.left) - left));
        if (left >= 10)
            relative.push_back(absolute.back() / left);
    }
    std::printf("jobs %d, durations %s: batch %.1f s (%.0f s paused), %d failed, %zu estimates from a quarter on, "
                "%d of them N/A\n",
                jobs, durationsFrom.c_str(), wall, paused, failures, absolute.size() + notKnown, notKnown);
    std::printf("error of the time left, where 10 s or more were left: median %.1f %%, largest %.1f %%\n",
                100 * median(relative), relative.empty() ? 0.0 : 100 * *std::max_element(relative.begin(), relative.end()));
    std::printf("error in seconds: median %.1f, largest %.1f (batch running time %.0f s)\n", median(absolute),
                absolute.empty() ? 0.0 : *std::max_element(absolute.begin(), absolute.end()), wall - paused);
    if (pausedFrom)
        std::printf("pause at %.0f s for %d s: estimate %s s before, %s s at the resume, %s s five seconds later "
                    "(+5 s: %s)\n",
                    *pausedFrom, pauseFor, beforePause ? std::to_string(*beforePause).c_str() : "N/A",
                    afterPause ? std::to_string(*afterPause).c_str() : "N/A",
                    fiveAfter ? std::to_string(*fiveAfter).c_str() : "N/A",
                    fiveAfter ? std::to_string(*fiveAfter + 5).c_str() : "N/A");
    if (std::getenv("QVX_BENCH_SAMPLES"))
        for (const Sample& s : samples)
            std::printf("%.0f\t%s\t%s\n", s.wall, s.percent ? std::to_string(*s.percent).c_str() : "N/A",
                        s.left ? std::to_string(*s.left).c_str() : "N/A");
    return failures == 0 ? 0 : 1;
}
