#!/usr/bin/env python3
"""Converts the same generated sources with the same settings through
quorvinxvid-convert and through the ffmpeg command line, alternating runs,
and prints the median wall time, CPU time and peak memory of both and their
ratios.

    bench/compare.py --convert BUILD/bin/quorvinxvid-convert [--runs 5] [--work DIR]
                     [--suites long short single batch4 batch8 batch40 window all]
                     [--profiles ROW...] [--baseline OTHER/bin/quorvinxvid-convert]
                     [--engine BUILD/bin/qvx-bench-transcode]
                     [--window BUILD/bin/qvx-bench-window] [--lengths 10 60]
                     [--lanes BUILD/bin/qvx-bench-lanes]

Suites:
  long    single tasks, --profiles (100 302 600 800 511) on a 10 s 1280x720 source
  short   single tasks, profiles 600 (MP3) and 100 (AVI) on a 2 s 640x360 source
  single  single tasks, profiles 100 302 511 600 800 on a 10 s 1280x720
          source and on a 60 s one (--lengths)
  batch4  four 10 s sources under profile 100, --jobs 2, against four ffmpeg
          runs one after another
  batch8  eight 2 s sources under profile 100, --jobs 2, against ffmpeg run
          two at a time
  batch16 sixteen 2 s 1280x720 sources under profile 100, --jobs 2, against
          ffmpeg run two at a time
  batch40 forty 2 s 1280x720 sources under profile 100, --jobs 2, against
          ffmpeg run two at a time; how busy both cores are
  handbrake  against HandBrakeCLI (Debian's handbrake-cli, installed by
          bench/setup.sh): profile 302 (H.264 in MP4) and profile 100's
          settings in MKV (HandBrake writes no AVI) on the 10 s and 60 s
          sources (--lengths), and eight 2 s 1280x720 sources under 302 at
          --jobs 2 against HandBrakeCLI run two at a time by xargs -P 2
  window  twenty 2 s 640x360 sources under profile 100, two at a time, through
          the main window offscreen (qvx-bench-window, --window) against
          quorvinxvid-convert --jobs 2; from the click on start to the batch end
  all     all 114 profiles one after another on the 2 s source; the sums

Cores used is CPU time / wall time of each run (median of the runs): 2.0
means both cores of a two-core machine were busy all the time.

With --baseline, a second quorvinxvid-convert (another build: the code
before a change) runs as a third side, in turn with the other two, and the
tables give its figures beside ours.

Peak memory is the largest resident set of the process tree (our converter
runs each task in a worker process), as wait4() reports it; CPU time is the
user and system time of the whole tree.

With --lanes, each batch suite runs once more through qvx-bench-lanes (the
converter with its logger at the info level), unmeasured, and prints how
long each lane had no task converting between its tasks.

With --engine, our side runs through qvx-bench-transcode (engine::transcode
in one process, --jobs N threads) instead of quorvinxvid-convert; the
profile fields still come from quorvinxvid-convert --show-profile.
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROFILES = [100, 302, 600, 800, 511]
SHORT_PROFILES = [600, 100]
SINGLE_PROFILES = [100, 302, 511, 600, 800]
SUITES = ["long", "short", "single", "batch4", "batch8", "batch16", "batch40", "window", "handbrake", "all"]
# The HandBrakeCLI suite's profiles: H.264 in MP4, and MPEG-4 with MP3 in
# the twin of MPEG4_ROW that writes MKV (HandBrake writes no AVI).
H264_ROW = 302
MPEG4_ROW = 100


def run_measured(command):
    """Runs a command; returns (wall seconds, peak resident set in KiB, CPU seconds)."""
    # The messages go to a file: a program that writes more than a pipe
    # holds (HandBrakeCLI's log) would otherwise wait for a reader forever.
    with tempfile.TemporaryFile() as messages:
        start = time.monotonic()
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=messages)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
        messages.seek(0)
        stderr = messages.read().decode(errors="replace")[-4000:]
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}\n{stderr}")
    return wall, usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def make_source(path, seconds, size):
    if os.path.exists(path):
        return
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y",
                    "-f", "lavfi", "-i", f"testsrc2=size={size}:rate=25:duration={seconds}",
                    "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={seconds}",
                    "-ac", "2", "-c:v", "libx264", "-c:a", "aac", path], check=True)


def copies(source, count, work):
    """`count` copies of a source, so a batch has distinct files."""
    stem, extension = os.path.splitext(os.path.basename(source))
    paths = []
    for i in range(count):
        copy = os.path.join(work, f"{stem}-copy{i}{extension}")
        if not os.path.exists(copy):
            shutil.copyfile(source, copy)
        paths.append(copy)
    return paths


class Catalogue:
    """The profile fields and extensions, read once through quorvinxvid-convert."""

    def __init__(self, convert):
        self.convert = convert
        listing = subprocess.run([convert, "--list-profiles"], check=True, capture_output=True, text=True).stdout
        self.extensions = {int(cells[0]): cells[2] for cells in (line.split("\t") for line in listing.splitlines())}
        self._fields = {}

    def rows(self):
        return list(self.extensions)

    def twin_in(self, row, extension):
        """The first row with `row`'s encoders, rates and sizes that writes `extension`."""
        same = ("Video_VideoCodec", "Video_FrameSize", "Video_FrameRate", "Video_VideoBitrate", "Video_AudioCodec",
                "Video_AudioChannels", "Video_AudioSampleRate", "Video_AudioBitrate")
        wanted = [self.fields(row).get(key) for key in same]
        for other in self.rows():
            if self.extensions[other] == extension and [self.fields(other).get(key) for key in same] == wanted:
                return other
        sys.exit(f"no profile writes {extension} with the settings of profile {row}")

    def fields(self, row):
        if row not in self._fields:
            text = subprocess.run([self.convert, "--show-profile", str(row)], check=True, capture_output=True,
                                  text=True).stdout
            self._fields[row] = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
        return self._fields[row]


def ffmpeg_encoders():
    listing = subprocess.run(["ffmpeg", "-hide_banner", "-encoders"], check=True, capture_output=True,
                             text=True).stdout
    return {line.split()[1] for line in listing.splitlines() if len(line.split()) > 1 and line.startswith(" ")}


FFMPEG_ENCODERS = None


def ffmpeg_audio(codec, output):
    """The audio encoder and output for ffmpeg where it refuses the profile's:
    MPEG program streams take no AAC (ours writes MP2 there), and an
    ffmpeg without an AMR-NB encoder (Debian's; ours has its own) writes
    16-bit PCM into a WAV file instead."""
    global FFMPEG_ENCODERS
    codec = {"libfaac": "aac"}.get(codec, codec)
    if codec == "aac" and os.path.splitext(output)[1] in (".vob", ".mpg"):
        return "mp2", output
    if codec:
        FFMPEG_ENCODERS = FFMPEG_ENCODERS or ffmpeg_encoders()
        if codec not in FFMPEG_ENCODERS:
            return "pcm_s16le", os.path.splitext(output)[0] + ".wav"
    return codec, output


def ffmpeg_command(fields, source, output):
    """The ffmpeg command line with the settings the profile's fields give."""
    command = ["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source]
    if fields.get("Video_TargetType"):
        norm = "ntsc" if fields.get("Video_NormType") == "NTSC" else "pal"
        return command + ["-target", f"{norm}-{fields['Video_TargetType']}", output]
    if fields.get("Video_DisableVideo") == "True":
        command.append("-vn")
    else:
        if fields.get("Video_VideoCodec"):
            command += ["-c:v", fields["Video_VideoCodec"]]
        if fields.get("Video_VideoTag") and fields.get("Video_VideoCodec") != "libx264":
            command += ["-vtag", fields["Video_VideoTag"]]
        if fields.get("Video_FrameSize"):
            command += ["-s", fields["Video_FrameSize"].replace("*", "x")]
        if fields.get("Video_FrameRate"):
            # Our outputs have the profile's rate as a constant rate. Left to
            # itself, ffmpeg keeps the source's frames on the new time base
            # where the container allows (25 fps -> "29.97": 50 frames in
            # 2 s instead of 60) and would encode a sixth fewer frames.
            command += ["-r", fields["Video_FrameRate"], "-fps_mode", "cfr"]
        if int(fields.get("Video_VideoBitrate", "-1")) > 0:
            command += ["-b:v", fields["Video_VideoBitrate"]]
        if fields.get("Video_FrameAspectRatio"):
            command += ["-aspect", fields["Video_FrameAspectRatio"]]
    codec, output = ffmpeg_audio(fields.get("Video_AudioCodec", ""), output)
    if codec:
        command += ["-c:a", codec]
    if fields.get("Video_AudioChannels"):
        command += ["-ac", fields["Video_AudioChannels"]]
    if fields.get("Video_AudioSampleRate"):
        command += ["-ar", fields["Video_AudioSampleRate"]]
    if int(fields.get("Video_AudioBitrate", "-1")) > 0:
        command += ["-b:a", fields["Video_AudioBitrate"]]
    return command + [output]


# HandBrakeCLI's names for the encoders and containers both programs have.
HANDBRAKE_VIDEO = {"libx264": ["-e", "x264", "--encoder-preset", "medium"], "mpeg4": ["-e", "mpeg4"]}
HANDBRAKE_AUDIO = {"libmp3lame": "mp3", "libfaac": "av_aac", "aac": "av_aac", "ac3": "ac3", "libvorbis": "vorbis"}
HANDBRAKE_FORMAT = {".mp4": "av_mp4", ".mkv": "av_mkv"}


def handbrake_command(fields, source, output):
    """HandBrakeCLI with the settings the profile's fields give: the same
    encoders, bit rates, frame size and constant frame rate, sound channels
    and sample rate, and container. HandBrake's own filters are off and it
    crops nothing, so both write the same pictures; x264 runs its preset
    "medium" (x264's defaults, which ours uses). HandBrake scans the source
    before it converts (its preview pictures), as it does for its users."""
    extension = os.path.splitext(output)[1]
    video = HANDBRAKE_VIDEO.get(fields.get("Video_VideoCodec", ""))
    audio = HANDBRAKE_AUDIO.get(fields.get("Video_AudioCodec", ""))
    if not video or not audio or extension not in HANDBRAKE_FORMAT or fields.get("Video_TargetType"):
        sys.exit(f"HandBrakeCLI cannot take the settings {fields}")
    command = ["HandBrakeCLI", "-i", source, "-o", output, "-f", HANDBRAKE_FORMAT[extension]] + video
    command += ["--crop-mode", "none", "--crop", "0:0:0:0", "--non-anamorphic", "--no-deinterlace", "--no-decomb",
                "--no-comb-detect", "--no-detelecine", "--no-hqdn3d", "--no-nlmeans", "--no-deblock",
                "--no-chroma-smooth", "--no-unsharp", "--no-lapsharp", "--no-grayscale", "--no-markers"]
    if fields.get("Video_FrameSize"):
        width, height = fields["Video_FrameSize"].split("*")
        command += ["-w", width, "-l", height]
    if fields.get("Video_FrameRate"):
        command += ["-r", fields["Video_FrameRate"], "--cfr"]
    if int(fields.get("Video_VideoBitrate", "-1")) > 0:
        command += ["-b", str(int(fields["Video_VideoBitrate"]) // 1000)]
    command += ["-E", audio]
    if fields.get("Video_AudioChannels"):
        command += ["-6", {"1": "mono", "2": "stereo"}.get(fields["Video_AudioChannels"], "stereo")]
    if fields.get("Video_AudioSampleRate"):
        command += ["-R", str(int(fields["Video_AudioSampleRate"]) / 1000).removesuffix(".0")]
    if int(fields.get("Video_AudioBitrate", "-1")) > 0:
        command += ["-B", str(int(fields["Video_AudioBitrate"]) // 1000)]
    return command


def with_xargs(commands, lanes):
    """One shell command that runs `commands` `lanes` at a time, each lane
    taking the next command when its last one ends, as `xargs -P` does."""
    quoted = " ".join(shlex.quote(shlex.join(c)) for c in commands)
    return ["sh", "-c", f"printf '%s\\0' {quoted} | xargs -0 -n 1 -P {lanes} sh -c"]


def in_lanes(commands, lanes):
    """One shell command that runs `commands` `lanes` at a time, each lane in order."""
    groups = [commands[i::lanes] for i in range(lanes)]
    parts = ["( " + " && ".join(shlex.join(c) for c in group) + " ) &" for group in groups if group]
    return ["sh", "-c", " ".join(parts) + " wait"]


class Sides:
    """Builds our command and ffmpeg's for the same work."""

    def __init__(self, args, catalogue, work):
        self.args = args
        self.catalogue = catalogue
        self.ours_dir = os.path.join(work, "ours")
        self.theirs_dir = os.path.join(work, "ffmpeg")
        self.handbrake_dir = os.path.join(work, "handbrake")
        for folder in (self.ours_dir, self.theirs_dir, self.handbrake_dir):
            os.makedirs(folder, exist_ok=True)

    def ours(self, row, sources, jobs=1, convert=None):
        if self.args.engine and not convert:
            return [self.args.engine, "--jobs", str(jobs), str(row), self.ours_dir] + sources
        return [convert or self.args.convert, "--profile", str(row), "--jobs", str(jobs), "--overwrite",
                "-o", self.ours_dir] + sources

    def baseline(self, row, sources, jobs=1):
        """The same work through the baseline build, or None."""
        return self.ours(row, sources, jobs, convert=self.args.baseline) if self.args.baseline else None

    def theirs(self, row, source):
        stem = os.path.splitext(os.path.basename(source))[0]
        output = os.path.join(self.theirs_dir, stem + self.catalogue.extensions[row])
        return ffmpeg_command(self.catalogue.fields(row), source, output)

    def handbrake(self, row, source):
        stem = os.path.splitext(os.path.basename(source))[0]
        output = os.path.join(self.handbrake_dir, stem + self.catalogue.extensions[row])
        return handbrake_command(self.catalogue.fields(row), source, output)


def cores_used(samples):
    """The median over the runs of CPU time / wall time."""
    return statistics.median(s[2] / s[0] for s in samples if s[0] > 0)


def summary(name, ours, theirs, baseline=None, peer="ffmpeg"):
    """Medians and ratios of lists of (wall, memory, cpu) measurements; the
    other side's figures are under "ffmpeg" whichever `peer` it is."""
    def median(samples, i):
        return statistics.median(s[i] for s in samples)
    row = {"name": name, "peer": peer, "ours": median(ours, 0), "ffmpeg": median(theirs, 0),
           "our_mem": median(ours, 1), "ffmpeg_mem": median(theirs, 1),
           "our_cpu": median(ours, 2), "ffmpeg_cpu": median(theirs, 2),
           "our_cores": cores_used(ours), "ffmpeg_cores": cores_used(theirs)}
    row["time_ratio"] = row["ours"] / row["ffmpeg"]
    row["cpu_ratio"] = row["our_cpu"] / row["ffmpeg_cpu"]
    row["mem_ratio"] = row["our_mem"] / row["ffmpeg_mem"] if row["ffmpeg_mem"] else float("nan")
    print(f"{name:<28} ours {row['ours']:7.2f} s  {peer} {row['ffmpeg']:7.2f} s  ratio {row['time_ratio']:.3f}"
          f"   CPU ratio {row['cpu_ratio']:.3f}   cores {row['our_cores']:.2f} / {row['ffmpeg_cores']:.2f}"
          f"   memory {row['our_mem'] / 1024:6.1f} / {row['ffmpeg_mem'] / 1024:6.1f} MiB  ratio {row['mem_ratio']:.3f}",
          flush=True)
    if baseline:
        row["base"] = median(baseline, 0)
        row["base_cpu"] = median(baseline, 2)
        row["base_mem"] = median(baseline, 1)
        row["base_cores"] = cores_used(baseline)
        row["base_time_ratio"] = row["base"] / row["ffmpeg"]
        row["base_cpu_ratio"] = row["base_cpu"] / row["ffmpeg_cpu"]
        row["base_mem_ratio"] = row["base_mem"] / row["ffmpeg_mem"] if row["ffmpeg_mem"] else float("nan")
        print(f"{'':<28} baseline {row['base']:7.2f} s  ratio {row['base_time_ratio']:.3f}"
              f"   CPU ratio {row['base_cpu_ratio']:.3f}   cores {row['base_cores']:.2f}"
              f"   memory {row['base_mem'] / 1024:6.1f} MiB  ratio {row['base_mem_ratio']:.3f}", flush=True)
    return row


def in_turn(turn, ours, theirs):
    """Both sides, ours first on even turns and ffmpeg's first on odd ones.
    Whichever runs first after other work pays for what the other then
    finds ready (the kernel's huge pages for x264's buffers, the page cache
    of the source and the output folder), so neither side may always go
    first."""
    return (ours, theirs) if turn % 2 == 0 else (theirs, ours)


def compare(name, ours, theirs, runs, baseline=None, measure=None, before_each=None, peer="ffmpeg"):
    """Alternates the commands `runs` times each; with a baseline, the three
    take turns at going first. `measure(command)` gives (wall, memory, cpu),
    run_measured by default; `before_each()` runs, unmeasured, before each."""
    measure = measure or run_measured
    our_samples, their_samples, base_samples = [], [], []
    sides = [(ours, our_samples), (theirs, their_samples)]
    if baseline:
        sides.append((baseline, base_samples))
    for run in range(runs):
        order = in_turn(run, *sides[:2]) if len(sides) == 2 else sides[run % 3:] + sides[:run % 3]
        for command, samples in order:
            if before_each:
                before_each()
            samples.append(measure(command))
    return summary(name, our_samples, their_samples, base_samples if baseline else None, peer)


def run_window(command):
    """Runs qvx-bench-window; its own figures from the click on start to the batch end."""
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy"))
    fields = dict(part.split("=", 1) for line in result.stdout.splitlines() for part in line.split() if "=" in part)
    if result.returncode != 0 or "batch_wall" not in fields:
        sys.exit(f"failed: {' '.join(command)}\n{result.stdout}{result.stderr}")
    return float(fields["batch_wall"]), 0, float(fields["batch_cpu"])


def emptied(folder):
    """A function that empties `folder`: the window numbers its outputs
    instead of replacing them."""
    def empty():
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    return empty


def compare_all_profiles(sides, source, runs):
    """Every profile one after another, ours and ffmpeg's alternately; the
    sums of wall and CPU time per pass, the largest resident set of any task."""
    rows = sides.catalogue.rows()
    our_passes, their_passes = [], []
    per_profile = {row: ([], []) for row in rows}
    for run in range(runs):
        ours_total, theirs_total = [0.0, 0, 0.0], [0.0, 0, 0.0]
        for index, row in enumerate(rows):
            for command, (total, samples) in in_turn(run + index,
                                                     (sides.ours(row, [source]), (ours_total, per_profile[row][0])),
                                                     (sides.theirs(row, source), (theirs_total, per_profile[row][1]))):
                wall, memory, cpu = run_measured(command)
                samples.append((wall, memory, cpu))
                total[0] += wall
                total[1] = max(total[1], memory)
                total[2] += cpu
        our_passes.append(tuple(ours_total))
        their_passes.append(tuple(theirs_total))
    def ratio(row, field):
        ours, theirs = per_profile[row]
        return statistics.median(s[field] for s in ours) / statistics.median(s[field] for s in theirs)
    with open(os.path.join(sides.ours_dir, "..", "all-profiles.tsv"), "w") as table:
        table.write("row\tours s\tffmpeg s\ttime ratio\tCPU ratio\tmemory ratio\n")
        for row, (ours, theirs) in per_profile.items():
            table.write(f"{row}\t{statistics.median(s[0] for s in ours):.3f}\t{statistics.median(s[0] for s in theirs):.3f}"
                        f"\t{ratio(row, 0):.3f}\t{ratio(row, 2):.3f}\t{ratio(row, 1):.3f}\n")
    for field, name in ((0, "time"), (2, "CPU")):
        worst = sorted(rows, key=lambda r: ratio(r, field), reverse=True)[:6]
        print(f"  highest {name} ratios: " + ", ".join(f"{r} {ratio(r, field):.2f}" for r in worst))
    worst_memory = max(rows, key=lambda r: ratio(r, 1))
    print(f"  largest memory ratio of one task: profile {worst_memory} {ratio(worst_memory, 1):.3f}")
    row = summary(f"all {len(rows)} profiles, one by one", our_passes, their_passes)
    row["mem_ratio"] = ratio(worst_memory, 1)
    return row


def lane_idle(args, row, sources):
    """With --lanes: the batch once more through qvx-bench-lanes, unmeasured;
    each lane's milliseconds without a task converting between its tasks."""
    if not args.lanes:
        return
    folder = os.path.join(args.work, "lanes")
    os.makedirs(folder, exist_ok=True)
    result = subprocess.run([args.lanes, "--jobs", "2", "100", folder] + sources, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"failed: {args.lanes}\n{result.stderr}")
    lanes = [line.split() for line in result.stdout.splitlines() if line.startswith("lane_idle_ms=")]
    row["lane_idle"] = ", ".join(f"{fields[0].split('=')[1]} ms over {fields[1].split('=')[1]} tasks" for fields in lanes)
    print(f"{'':<28} lanes idle between tasks: {row['lane_idle']}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--convert", required=True, help="path of quorvinxvid-convert (a release build)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", default="/tmp/qvx-bench")
    parser.add_argument("--suites", nargs="*", choices=SUITES, default=["short", "long", "batch8"])
    parser.add_argument("--profiles", type=int, nargs="*", default=PROFILES, help="rows of the long suite")
    parser.add_argument("--engine", help="path of qvx-bench-transcode, to measure the engine without the converter")
    parser.add_argument("--baseline", help="another quorvinxvid-convert to run as a third side (the code before)")
    parser.add_argument("--window", help="path of qvx-bench-window, for the window suite")
    parser.add_argument("--lanes", help="path of qvx-bench-lanes: each lane's idle time in the batch suites")
    parser.add_argument("--lengths", type=int, nargs="*", default=[10, 60],
                        help="seconds of the 1280x720 sources of the single suite")
    args = parser.parse_args()
    if "window" in args.suites and not args.window:
        parser.error("the window suite needs --window")

    os.makedirs(args.work, exist_ok=True)
    long_source = os.path.join(args.work, "source-1280x720-10s.mp4")
    short_source = os.path.join(args.work, "source-640x360-2s.mp4")
    make_source(long_source, 10, "1280x720")
    make_source(short_source, 2, "640x360")
    catalogue = Catalogue(args.convert)
    sides = Sides(args, catalogue, args.work)
    loads = [open("/proc/loadavg").read().split()[:3]]

    rows = []
    if "short" in args.suites:
        for row in SHORT_PROFILES:
            rows.append(compare(f"profile {row}, 2 s 640x360", sides.ours(row, [short_source]),
                                sides.theirs(row, short_source), args.runs))
    if "long" in args.suites:
        for row in args.profiles:
            rows.append(compare(f"profile {row}, 10 s 720p", sides.ours(row, [long_source]),
                                sides.theirs(row, long_source), args.runs, sides.baseline(row, [long_source])))
    if "single" in args.suites:
        for seconds in args.lengths:
            source = os.path.join(args.work, f"source-1280x720-{seconds}s.mp4")
            make_source(source, seconds, "1280x720")
            for row in SINGLE_PROFILES:
                rows.append(compare(f"profile {row}, {seconds} s 720p", sides.ours(row, [source]),
                                    sides.theirs(row, source), args.runs, sides.baseline(row, [source])))
                loads.append(open("/proc/loadavg").read().split()[:3])
    if "batch4" in args.suites:
        sources = copies(long_source, 4, args.work)
        serial = in_lanes([sides.theirs(100, s) for s in sources], 1)
        rows.append(compare("batch of 4 10 s, --jobs 2 vs serial", sides.ours(100, sources, jobs=2), serial,
                            args.runs))
    if "batch8" in args.suites:
        sources = copies(short_source, 8, args.work)
        paired = in_lanes([sides.theirs(100, s) for s in sources], 2)
        rows.append(compare("batch of 8 2 s, --jobs 2 vs 2 at a time", sides.ours(100, sources, jobs=2), paired,
                            args.runs, sides.baseline(100, sources, jobs=2)))
        lane_idle(args, rows[-1], sources)
    clip_720p = os.path.join(args.work, "source-1280x720-2s.mp4")
    for count in (16, 40):
        if f"batch{count}" in args.suites:
            make_source(clip_720p, 2, "1280x720")
            sources = copies(clip_720p, count, args.work)
            paired = in_lanes([sides.theirs(100, s) for s in sources], 2)
            rows.append(compare(f"batch of {count} 2 s 720p, --jobs 2 vs 2 at a time", sides.ours(100, sources, jobs=2),
                                paired, args.runs, sides.baseline(100, sources, jobs=2)))
            lane_idle(args, rows[-1], sources)
    if "handbrake" in args.suites:
        mkv_row = catalogue.twin_in(MPEG4_ROW, ".mkv")
        for seconds in args.lengths:
            source = os.path.join(args.work, f"source-1280x720-{seconds}s.mp4")
            make_source(source, seconds, "1280x720")
            for row in (H264_ROW, mkv_row):
                rows.append(compare(f"profile {row}, {seconds} s 720p", sides.ours(row, [source]),
                                    sides.handbrake(row, source), args.runs, peer="HandBrakeCLI"))
                loads.append(open("/proc/loadavg").read().split()[:3])
        make_source(clip_720p, 2, "1280x720")
        sources = copies(clip_720p, 8, args.work)
        rows.append(compare(f"batch of 8 2 s 720p, profile {H264_ROW}, --jobs 2 vs xargs -P 2",
                            sides.ours(H264_ROW, sources, jobs=2),
                            with_xargs([sides.handbrake(H264_ROW, s) for s in sources], 2), args.runs,
                            peer="HandBrakeCLI"))
    if "window" in args.suites:
        sources = copies(short_source, 20, args.work)
        window_dir = os.path.join(args.work, "window")
        through_window = [args.window, "--jobs", "2", window_dir] + sources
        through_convert = [args.convert, "--profile", "100", "--jobs", "2", "-o", window_dir] + sources
        rows.append(compare("window: 20 2 s, 2 at a time vs quorvinxvid-convert --jobs 2", through_window,
                            through_convert, args.runs,
                            measure=lambda c: run_window(c) if c is through_window else run_measured(c),
                            before_each=emptied(window_dir)))
    if "all" in args.suites:
        rows.append(compare_all_profiles(sides, short_source, args.runs))

    for r in rows:
        if "lane_idle" in r:
            print(f"{r['name']}: lanes idle between tasks: {r['lane_idle']}")
    loads.append(open("/proc/loadavg").read().split()[:3])
    print(f"\nload averages (1, 5, 15 min), from the start through the suites to the end: "
          + "; ".join(" ".join(load) for load in loads) + f"; {args.runs} runs each")
    for peer in dict.fromkeys(r["peer"] for r in rows):
        print(f"\n| Run | ours (s) | {peer} (s) | time ratio | CPU time ratio | cores ours | cores {peer} "
              f"| peak MiB ours | peak MiB {peer} | memory ratio |")
        print("|---|---|---|---|---|---|---|---|---|---|")
        for r in rows:
            if r["peer"] == peer:
                print(f"| {r['name']} | {r['ours']:.2f} | {r['ffmpeg']:.2f} | {r['time_ratio']:.3f} "
                      f"| {r['cpu_ratio']:.3f} | {r['our_cores']:.2f} | {r['ffmpeg_cores']:.2f} | "
                      f"{r['our_mem'] / 1024:.1f} | {r['ffmpeg_mem'] / 1024:.1f} | {r['mem_ratio']:.3f} |")
    if args.baseline:
        print("\nBaseline (before) against ours (after), both against ffmpeg:")
        print("| Run | time ratio before | time ratio after | CPU ratio before | CPU ratio after "
              "| cores before | cores after | cores ffmpeg | memory ratio before | memory ratio after |")
        print("|---|---|---|---|---|---|---|---|---|---|")
        for r in rows:
            if "base" in r:
                print(f"| {r['name']} | {r['base_time_ratio']:.3f} | {r['time_ratio']:.3f} | {r['base_cpu_ratio']:.3f} "
                      f"| {r['cpu_ratio']:.3f} | {r['base_cores']:.2f} | {r['our_cores']:.2f} | {r['ffmpeg_cores']:.2f} "
                      f"| {r['base_mem_ratio']:.3f} | {r['mem_ratio']:.3f} |")


if __name__ == "__main__":
    main()
