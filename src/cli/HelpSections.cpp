/*
 * Holds the prose of the --help text and the manual page as constant tables, so that both
 * renderers print the same words. Each table is a static constexpr array, and the four accessors
 * at the end return spans over these arrays, which stay valid for the whole run. A HelpItem with
 * an empty term is a paragraph; any other item pairs a term with its meaning. The closing sections
 * are printed after the option groups, in the order of kClosingSections. The exit statuses
 * described here must keep the numbers of the ExitStatus enumerators.
 */
#include "cli/HelpSections.h"

namespace cli {

namespace {

// Each entry is one command line without the program name. The renderer prefixes the name and
// wraps long lines with a hanging indent of four. The third entry is written as adjacent literals,
// which the compiler joins into one line, so it still counts as a single command.
constexpr std::string_view kSynopsis[] = {
    "--list-profiles",
    "--show-profile ROW [preset options]",
    "--profile ROW [preset options] [--jobs N] [--priority idle|lowest|lower|normal] [--overwrite] "
    "[--progress auto|bar|plain|lines] [--no-inhibit] [-v] [-0] [--files-from LIST] [--shard K/N] [--skip-existing] "
    "-o FOLDER [FILE...]",
    "--probe FILE",
    "--help | --version",
};

// Every item here has an empty term, so each one is a paragraph. In plain text a paragraph is
// followed by a blank line, and in roff it starts with .PP.
constexpr HelpItem kDescription[] = {
    {{},
     "quorvinxvid-convert converts video and audio files with the 114 output profiles of QuorvinXvid, "
     "several files at once, as a batch of the desktop program does, and probes media files."},
    {{},
     "A profile is chosen by its row number (--list-profiles lists them). Its six preset lists keep their "
     "default entries unless a preset option chooses another one by its text, as the desktop program "
     "shows it."},
    {{},
     "Progress goes to standard error; the path of each output goes to standard output when the file is "
     "finished, one a line (or, with -0, each ended by a NUL), so that the outputs can be piped to another "
     "program. Ctrl-C, a closed terminal or a "
     "request to end stops the batch cleanly: no half-written output stays behind."},
    {{},
     "The same command can be run again and shared out: --skip-existing leaves the files converted by an "
     "earlier run alone, --files-from reads the files from a list, and --shard K/N converts only one share of "
     "them, so that a job array, a Kubernetes Indexed Job or GNU parallel runs N converters over one list "
     "and each file is converted once."},
    {{},
     "While it converts, the computer does not go to sleep: the batch holds systemd-logind's sleep lock "
     "and lets go of it when it ends or is stopped (--no-inhibit leaves sleep alone). The screen may still "
     "blank and lock; only sleep is held off."},
};

// The worked names follow the rule stated in the first paragraph: only the part after the last dot
// is replaced, so my.video.mp4 keeps its inner dot and becomes my.video.avi.
constexpr HelpItem kOutputNaming[] = {
    {{},
     "Each output goes into FOLDER (which must exist) and is named after its source: the source's file "
     "name with the part after its last dot replaced by the profile's extension, or the extension "
     "appended when the name has no dot. With profile 100 (AVI), clip.mkv becomes clip.avi and "
     "my.video.mp4 becomes my.video.avi."},
    {{},
     "When that name is taken, by a file already in FOLDER or by another output of the same batch, the "
     "first free name of clip_1.avi, clip_2.avi, and so on is taken instead. With --overwrite, a file "
     "that was in FOLDER before is replaced rather than kept. A source of the batch is never an output, "
     "with or without --overwrite."},
    {{},
     "With --skip-existing, each source is looked for under the name the batch gives it when FOLDER holds "
     "no earlier output: its plain name, or a numbered one when an earlier source of the list, or a source "
     "in FOLDER, has that name (clip.avi for dir1/clip.mkv, clip_1.avi for dir2/clip.mkv after it). A file "
     "under that name is a finished output: outputs are renamed into place only when complete."},
    {{},
     "A name that would be longer than the 255 bytes a folder takes loses the end of the part before its "
     "extension (or number), cut between two characters."},
};

// The "\t" in these terms are real tab characters, which shownTerm turns into spaces in both
// renderers, as the first paragraph says. The "\\t" in the prose is a literal backslash and t,
// which roff then escapes to \e.
constexpr HelpItem kProgressLines[] = {
    {{},
     "With --progress=lines, standard error has one line per event, for scripts and schedulers. A line "
     "is an event name and then key=value fields, all separated by tabs (shown here as spaces), in this order; a later version "
     "may add fields at the end, and event names: a reader ignores the fields and the lines it does not "
     "know. A tab, a newline or a backslash in a value is written as \\t, \\n or \\\\."},
    {"progress\ttask=T\tpercent=P\tfps=F\ttime=S\tsize=B\tfile=SOURCE\teta=E",
     "Progress of task T (0 for the first FILE, in the order given): P the percentage converted (whole "
     "number, N/A while the source's duration is unknown), F the frames converted per second, S the media "
     "time converted in seconds (three decimals), B the size of the output so far in bytes, E the seconds "
     "this file still takes at its pace of the last minute (N/A until it has been measured for a few "
     "seconds)."},
    {"batch\tpercent=P\teta=E\tdone=D\tfailed=F\trunning=R",
     "The whole batch, after each change of these figures: P the percentage of the batch's source "
     "duration converted (the durations are read before the batch starts; a file whose duration is not "
     "known counts as long as the average of the others; N/A while none is known), E the seconds until the "
     "last file finishes, each running file at its own pace and each waiting one at the pace of those "
     "converted so far, N at once for --jobs N (N/A at first), D the files finished or incomplete, F the "
     "files failed, "
     "R the files being converted."},
    {"end\ttask=T\tresult=finished\tfile=SOURCE\toutput=PATH",
     "Task T finished; PATH is its output, also printed on standard output."},
    {"end\ttask=T\tresult=incomplete\tfile=SOURCE\toutput=PATH\treached=S\tstated=L\treason=TEXT",
     "Task T converted all its source holds, but the source ends short of the length it states, or ends "
     "damaged (a cut or truncated file): PATH is the output, kept under its name and also printed on "
     "standard output, S the seconds of the source it reached, L the length in seconds the source "
     "states (N/A when it states none), TEXT where and why it ends."},
    {"end\ttask=T\tresult=failed\tfile=SOURCE\treason=TEXT", "Task T failed, for the reason given."},
    {"end\ttask=T\tresult=stopped\tfile=SOURCE", "Task T was stopped before it finished."},
    {"end\ttask=T\tresult=skipped\tfile=SOURCE\toutput=PATH",
     "With --skip-existing: task T was not converted again, PATH holds its output from an earlier run and is "
     "printed on standard output too."},
    {"message\ttext=TEXT", "A warning or a note of the converter or the media libraries."},
};

// The terms are the numbers of ExitOk, ExitFailed, ExitBadArguments and ExitIncomplete. Because
// the last item has a term, and such items get no blank line of their own, helpText adds the blank
// line after this section.
constexpr HelpItem kExitStatus[] = {
    {"0", "The command did all it was asked: every file was converted (or, with --skip-existing, was found "
          "converted already; a share of --shard that holds no file converts nothing)."},
    {"1", "A file failed or was stopped (the others were still converted), or the work could not start, for "
          "example because the worker program quorvinxvid-worker is missing."},
    {"2", "The arguments were wrong; the message says which, and nothing was done."},
    {"3", "No file failed or was stopped, but the source of at least one ends short of its stated length "
          "or ends damaged: all it holds was converted and its output kept under its name, reported as "
          "incomplete."},
};

// Each term is a command shown verbatim, quotes and $ variables included. roff escapes each hyphen
// as \-, so the options copied from the manual page stay plain hyphens.
constexpr HelpItem kExamples[] = {
    {"quorvinxvid-convert --list-profiles | grep -i mp3", "Find the row number of a profile."},
    {"quorvinxvid-convert --show-profile 100 --frame-size 320*240",
     "See the encoding settings that profile 100 uses with a frame size of 320*240."},
    {"quorvinxvid-convert --profile 100 -o out clip.mkv holiday.mp4",
     "Convert two files to AVI into the folder out: out/clip.avi and out/holiday.avi."},
    {"quorvinxvid-convert --profile 600 --audio-bitrate \"192 kbps\" --jobs 4 -o music *.wav",
     "Convert every WAV file to MP3 at 192 kbps, four files at once."},
    {"quorvinxvid-convert --profile 100 --progress=lines -o out clip.mkv 2>progress.log",
     "Convert and write machine-readable progress into progress.log."},
    {"quorvinxvid-convert --profile 100 -0 -o out *.mkv | xargs -0 ls -l",
     "Convert and hand the outputs to another program, whatever characters their names hold."},
    {"parallel --sshlogin 2/host1,2/host2,: quorvinxvid-convert --profile 100 -o /shared/out {} ::: /shared/in/*.mkv",
     "Share a large set of files among this machine and two others with GNU parallel, one "
     "quorvinxvid-convert per file; FOLDER and the sources are on a shared file system."},
    {"parallel quorvinxvid-convert --profile 100 --skip-existing --shard {}/4 -o out *.mkv ::: 0 1 2 3",
     "Convert in four shares at once, each converter given the same files and its own share; run again "
     "after a crash or a stop, it converts only what is not finished yet."},
    {"quorvinxvid-convert --profile 100 --skip-existing --shard $SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT "
     "-o /shared/out /shared/in/*.mkv",
     "The command of a Slurm job array (sbatch --array=0-7): each array task converts its own share."},
    {"quorvinxvid-convert --profile 100 --skip-existing --shard $JOB_COMPLETION_INDEX/8 -o /shared/out "
     "/shared/in/*.mkv",
     "The command of a Kubernetes Indexed Job with completions: 8, whose pods are told their index in "
     "JOB_COMPLETION_INDEX; a pod started again after a failure converts only what is left of its share."},
};

// The single item is a paragraph, so writeItems already ends it with a blank line; helpText drops
// that last newline and the text ends without a blank line.
constexpr HelpItem kSeeAlso[] = {
    {{}, "parallel(1), to convert on several machines; ffprobe(1), to check what was written."},
};

// Each array converts implicitly to the span of its HelpSection, with its length taken from the
// array. The titles are already upper case, because the renderers print them unchanged.
constexpr HelpSection kClosingSections[] = {
    {"OUTPUT NAMING", kOutputNaming}, {"PROGRESS LINES", kProgressLines},
    {"EXIT STATUS", kExitStatus},     {"EXAMPLES", kExamples},
    {"SEE ALSO", kSeeAlso},
};

}  // namespace

// The span refers to the static array, so the views it returns never outlive their data.
std::span<const std::string_view> synopsis()
{
    return kSynopsis;
}

// This one line follows the program name in the first line of --help and in the roff NAME section.
std::string_view summary()
{
    return "convert video and audio files with QuorvinXvid's profiles";
}

// The paragraphs come after USAGE in --help and under DESCRIPTION in the manual page.
std::span<const HelpItem> description()
{
    return kDescription;
}

// Both renderers walk these sections after the option groups, in this order.
std::span<const HelpSection> closingSections()
{
    return kClosingSections;
}

}  // namespace cli
