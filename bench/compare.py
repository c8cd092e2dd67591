#!/usr/bin/env python3
"""Converts the same generated sources with the same settings through
quorvinxvid-convert and through the ffmpeg command line, alternating runs,
and prints the median wall time, CPU time and peak memory of both and their
ratios.

    bench/compare.py --convert BUILD/bin/quorvinxvid-convert [--runs 5] [--work DIR]
                     [--suites long short batch4 batch8 all] [--profiles ROW...]
                     [--engine BUILD/bin/qvx-bench-transcode]

Suites:
  long    single tasks, --profiles (100 302 600 800 511) on a 10 s 1280x720 source
  short   single tasks, profiles 600 (MP3) and 100 (AVI) on a 2 s 640x360 source
  batch4  four 10 s sources under profile 100, --jobs 2, against four ffmpeg
          runs one after another
  batch8  eight 2 s sources under profile 100, --jobs 2, against ffmpeg run
          two at a time
  all     all 114 profiles one after another on the 2 s source; the sums

Peak memory is the largest resident set of the process tree (our converter
runs each task in a worker process), as wait4() reports it; CPU time is the
user and system time of the whole tree.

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
import time

PROFILES = [100, 302, 600, 800, 511]
SHORT_PROFILES = [600, 100]
SUITES = ["long", "short", "batch4", "batch8", "all"]


def run_measured(command):
    """Runs a command; returns (wall seconds, peak resident set in KiB, CPU seconds)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    stderr = process.stderr.read().decode(errors="replace")
    process.stderr.close()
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
        for folder in (self.ours_dir, self.theirs_dir):
            os.makedirs(folder, exist_ok=True)

    def ours(self, row, sources, jobs=1):
        if self.args.engine:
            return [self.args.engine, "--jobs", str(jobs), str(row), self.ours_dir] + sources
        return [self.args.convert, "--profile", str(row), "--jobs", str(jobs), "--overwrite",
                "-o", self.ours_dir] + sources

    def theirs(self, row, source):
        stem = os.path.splitext(os.path.basename(source))[0]
        output = os.path.join(self.theirs_dir, stem + self.catalogue.extensions[row])
        return ffmpeg_command(self.catalogue.fields(row), source, output)


def summary(name, ours, theirs):
    """Medians and ratios of lists of (wall, memory, cpu) measurements."""
    def median(samples, i):
        return statistics.median(s[i] for s in samples)
    row = {"name": name, "ours": median(ours, 0), "ffmpeg": median(theirs, 0),
           "our_mem": median(ours, 1), "ffmpeg_mem": median(theirs, 1),
           "our_cpu": median(ours, 2), "ffmpeg_cpu": median(theirs, 2)}
    row["time_ratio"] = row["ours"] / row["ffmpeg"]
    row["cpu_ratio"] = row["our_cpu"] / row["ffmpeg_cpu"]
    row["mem_ratio"] = row["our_mem"] / row["ffmpeg_mem"]
    print(f"{name:<28} ours {row['ours']:7.2f} s  ffmpeg {row['ffmpeg']:7.2f} s  ratio {row['time_ratio']:.3f}"
          f"   CPU ratio {row['cpu_ratio']:.3f}"
          f"   memory {row['our_mem'] / 1024:6.1f} / {row['ffmpeg_mem'] / 1024:6.1f} MiB  ratio {row['mem_ratio']:.3f}",
          flush=True)
    return row


def in_turn(turn, ours, theirs):
    """Both sides, ours first on even turns and ffmpeg's first on odd ones.
    Whichever runs first after other work pays for what the other then
    finds ready (the kernel's huge pages for x264's buffers, the page cache
    of the source and the output folder), so neither side may always go
    first."""
    return (ours, theirs) if turn % 2 == 0 else (theirs, ours)


def compare(name, ours, theirs, runs):
    """Alternates the two commands `runs` times each."""
    our_samples, their_samples = [], []
    for run in range(runs):
        for command, samples in in_turn(run, (ours, our_samples), (theirs, their_samples)):
            samples.append(run_measured(command))
    return summary(name, our_samples, their_samples)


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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--convert", required=True, help="path of quorvinxvid-convert (a release build)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", default="/tmp/qvx-bench")
    parser.add_argument("--suites", nargs="*", choices=SUITES, default=["short", "long", "batch8"])
    parser.add_argument("--profiles", type=int, nargs="*", default=PROFILES, help="rows of the long suite")
    parser.add_argument("--engine", help="path of qvx-bench-transcode, to measure the engine without the converter")
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    long_source = os.path.join(args.work, "source-1280x720-10s.mp4")
    short_source = os.path.join(args.work, "source-640x360-2s.mp4")
    make_source(long_source, 10, "1280x720")
    make_source(short_source, 2, "640x360")
    catalogue = Catalogue(args.convert)
    sides = Sides(args, catalogue, args.work)
    load_before = os.getloadavg()[0]

    rows = []
    if "short" in args.suites:
        for row in SHORT_PROFILES:
            rows.append(compare(f"profile {row}, 2 s 640x360", sides.ours(row, [short_source]),
                                sides.theirs(row, short_source), args.runs))
    if "long" in args.suites:
        for row in args.profiles:
            rows.append(compare(f"profile {row}, 10 s 720p", sides.ours(row, [long_source]),
                                sides.theirs(row, long_source), args.runs))
    if "batch4" in args.suites:
        sources = copies(long_source, 4, args.work)
        serial = in_lanes([sides.theirs(100, s) for s in sources], 1)
        rows.append(compare("batch of 4 10 s, --jobs 2 vs serial", sides.ours(100, sources, jobs=2), serial,
                            args.runs))
    if "batch8" in args.suites:
        sources = copies(short_source, 8, args.work)
        paired = in_lanes([sides.theirs(100, s) for s in sources], 2)
        rows.append(compare("batch of 8 2 s, --jobs 2 vs 2 at a time", sides.ours(100, sources, jobs=2), paired,
                            args.runs))
    if "all" in args.suites:
        rows.append(compare_all_profiles(sides, short_source, args.runs))

    load_after = os.getloadavg()[0]
    print(f"\nload average (1 min) {load_before:.1f} before, {load_after:.1f} after; {args.runs} runs each")
    print("| Run | ours (s) | ffmpeg (s) | time ratio | CPU time ratio | peak MiB ours | peak MiB ffmpeg | memory ratio |")
    print("|---|---|---|---|---|---|---|---|")
    for r in rows:
        print(f"| {r['name']} | {r['ours']:.2f} | {r['ffmpeg']:.2f} | {r['time_ratio']:.3f} | {r['cpu_ratio']:.3f} | "
              f"{r['our_mem'] / 1024:.1f} | {r['ffmpeg_mem'] / 1024:.1f} | {r['mem_ratio']:.3f} |")


if __name__ == "__main__":
    main()
