/*
 * Turns an engine failure into the window's Chinese message in two steps. First, textFor picks a
 * template from the wordings table by the failure's kind and by which facts it carries. Then
 * filledIn replaces that template's placeholders with the file, the times, the errno wording and
 * the detail. failureText joins the two steps. incompleteText fills its own two templates the same
 * way, adding the output name. systemErrorText maps errno values through a second table, and
 * refusalText applies failureText only to the engine's FailureError exceptions.
 */
#include "run/FailureTexts.h"

#include <cerrno>

namespace run {

namespace {

using engine::FailureKind;

// What a text needs of the facts: the first row of a kind whose need is met
// is its text.
enum class Needs { Nothing, File, Length, SystemError, FileAndSystemError, Detail };

// One candidate text for a kind. A kind's rows sit together, and the rows needing facts come
// before the row needing nothing. textFor takes the first row whose need is met, so the
// Needs::Nothing row placed last is the kind's fallback.
struct Wording {
    FailureKind kind;
    Needs needs;
    const char* text;  // {file} {at} {of} {error} {detail}
};

// clang-format off
constexpr Wording wordings[] = {
    {FailureKind::Other,                   Needs::FileAndSystemError, "处理“{file}”时出错：{error}。"},
    {FailureKind::Other,                   Needs::File,        "处理“{file}”时出错。"},
    {FailureKind::Other,                   Needs::SystemError, "操作没有完成：{error}。"},
    {FailureKind::Other,                   Needs::Nothing,     "操作没有完成。"},
    {FailureKind::SourceMissing,           Needs::Nothing,     "无法打开“{file}”：文件不存在。"},
    {FailureKind::SourceUnreadable,        Needs::SystemError, "无法打开“{file}”：{error}。"},
    {FailureKind::SourceUnreadable,        Needs::Nothing,     "无法打开“{file}”。"},
    {FailureKind::SourceNotFile,           Needs::Nothing,     "无法打开“{file}”：它不是普通文件。"},
    {FailureKind::SourceEmpty,             Needs::Nothing,     "无法打开“{file}”：文件是空的。"},
    {FailureKind::SourceNotMedia,          Needs::Nothing,     "无法读取“{file}”：它不是能识别的视频或音频文件。"},
    {FailureKind::SourceNoStreams,         Needs::Nothing,     "“{file}”中没有可以转换的视频或音频。"},
    {FailureKind::SourceTruncated,         Needs::Length,      "源文件“{file}”只到 {at}（应有 {of}）就结束了：文件不完整或已损坏。"},
    {FailureKind::SourceTruncated,         Needs::Nothing,     "源文件“{file}”在 {at} 处提前结束：文件不完整或已损坏。"},
    {FailureKind::SourceReadError,         Needs::SystemError, "读取源文件“{file}”的 {at} 处时出错：{error}。"},
    {FailureKind::SourceReadError,         Needs::Nothing,     "读取源文件“{file}”的 {at} 处时出错：文件可能已损坏。"},
    {FailureKind::DecoderMissing,          Needs::Nothing,     "无法解码“{file}”：不支持其中的 {detail} 编码。"},
    {FailureKind::DecodeFailed,            Needs::Detail,      "无法解码“{file}”中的 {detail} 编码：文件可能已损坏。"},
    {FailureKind::DecodeFailed,            Needs::Nothing,     "无法解码“{file}”：文件可能已损坏。"},
    {FailureKind::NothingConverted,        Needs::Nothing,     "“{file}”中没有一帧能转换：文件可能已损坏。"},
    {FailureKind::OutputNotSet,            Needs::Nothing,     "源文件“{file}”没有设置输出文件。"},
    {FailureKind::OutputIsSource,          Needs::Nothing,     "输出文件“{file}”就是源文件本身，不会覆盖它。"},
    {FailureKind::OutputFolderMissing,     Needs::Nothing,     "输出文件夹“{file}”不存在。"},
    {FailureKind::OutputFolderNotFolder,   Needs::Nothing,     "输出文件夹“{file}”不是文件夹。"},
    {FailureKind::OutputFolderNotWritable, Needs::SystemError, "无法写入输出文件夹“{file}”：{error}。"},
    {FailureKind::OutputFolderNotWritable, Needs::Nothing,     "无法写入输出文件夹“{file}”。"},
    {FailureKind::OutputCreateFailed,      Needs::SystemError, "无法创建输出文件“{file}”：{error}。"},
    {FailureKind::OutputCreateFailed,      Needs::Nothing,     "无法创建输出文件“{file}”。"},
    {FailureKind::OutputWriteFailed,       Needs::SystemError, "写入输出文件“{file}”时出错：{error}。"},
    {FailureKind::OutputWriteFailed,       Needs::Nothing,     "写入输出文件“{file}”时出错。"},
    {FailureKind::OutputMoveFailed,        Needs::SystemError, "无法把转换好的文件保存为“{file}”：{error}。"},
    {FailureKind::OutputMoveFailed,        Needs::Nothing,     "无法把转换好的文件保存为“{file}”。"},
    {FailureKind::OutputFormatUnsupported, Needs::Detail,      "无法写入“{file}”：不支持这种输出格式（{detail}）。"},
    {FailureKind::OutputFormatUnsupported, Needs::Nothing,     "无法写入“{file}”：不支持这种输出格式。"},
    {FailureKind::OutputSettingsInvalid,   Needs::Nothing,     "无法写入“{file}”：输出设置无效。"},
    {FailureKind::EncodeFailed,            Needs::Detail,      "无法用编码器 {detail} 编码“{file}”。"},
    {FailureKind::EncodeFailed,            Needs::Nothing,     "无法编码“{file}”。"},
    {FailureKind::WorkerEnded,             Needs::Nothing,     "转换“{file}”的进程意外结束了。"},
    {FailureKind::WorkerStartFailed,       Needs::SystemError, "无法开始转换“{file}”：{error}。"},
    {FailureKind::WorkerStartFailed,       Needs::Nothing,     "无法开始转换“{file}”。"},
    {FailureKind::LibrariesMissing,        Needs::Nothing,     "转换程序 quorvinxvid-worker 找不到或无法使用，请重新安装本软件。"},
    {FailureKind::BatchRunning,            Needs::Nothing,     "正在转换，请等转换结束后再试。"},
    {FailureKind::BatchStopping,           Needs::Nothing,     "转换正在停止，请稍候再试。"},
    {FailureKind::NoTasks,                 Needs::Nothing,     "列表中没有要转换的文件。"},
    {FailureKind::NoSuchTask,              Needs::Nothing,     "找不到这个文件的转换任务。"},
    {FailureKind::CallRefused,             Needs::Detail,      "转换“{file}”时，转换进程试图做不允许的操作（{detail}），已被阻止并终止：这个文件可能已损坏，或是被蓄意构造的。"},
    {FailureKind::CallRefused,             Needs::Nothing,     "转换“{file}”时，转换进程试图做不允许的操作，已被阻止并终止：这个文件可能已损坏，或是被蓄意构造的。"},
};

// The errno values a converter meets, in Chinese.
struct SystemErrorWording {
    int code;
    const char* text;
};

// systemErrorText scans this table in order. ENXIO and ENODEV share one wording.
constexpr SystemErrorWording systemErrors[] = {
    {ENOENT,       "文件或文件夹不存在"},
    {EACCES,       "没有访问权限"},
    {EPERM,        "不允许这样操作"},
    {ENOSPC,       "磁盘空间不足"},
    {EDQUOT,       "磁盘配额已用完"},
    {EROFS,        "磁盘是只读的"},
    {EISDIR,       "这是一个文件夹"},
    {ENOTDIR,      "路径中有一部分不是文件夹"},
    {ENAMETOOLONG, "文件名太长"},
    {EEXIST,       "文件已经存在"},
    {EFBIG,        "文件太大"},
    {EMFILE,       "本程序打开的文件太多"},
    {ENFILE,       "系统打开的文件太多"},
    {EIO,          "磁盘或设备读写出错"},
    {ENOMEM,       "内存不足"},
    {EAGAIN,       "资源暂时不可用"},
    {EBUSY,        "文件或设备正忙"},
    {ETXTBSY,      "文件正在被使用"},
    {ELOOP,        "符号链接太多"},
    {ENXIO,        "设备不存在"},
    {ENODEV,       "设备不存在"},
    {ESTALE,       "网络文件已失效"},
    {ETIMEDOUT,    "连接超时"},
    {EINVAL,       "参数无效"},
    {EPIPE,        "连接已断开"},
};
// clang-format on

bool met(Needs needs, const engine::TaskFailure& failure)
{
    // Whether the failure carries the facts a row's text relies on. Only the needs listed here are
    // checked: a {file} in a Nothing row is filled even when the file name is empty. For example,
    // ofUs = -1 fails Length and sends SourceTruncated to its Nothing row.
    switch (needs) {
    case Needs::Nothing: return true;
    case Needs::File: return !failure.file.empty();
    case Needs::Length: return failure.ofUs >= 0;
    case Needs::SystemError: return failure.systemError != 0;
    case Needs::FileAndSystemError: return !failure.file.empty() && failure.systemError != 0;
    case Needs::Detail: return !failure.detail.empty();
    }
    // Reached only for a value outside the enumerators; such a need is never met.
    return false;
}

const char* textFor(const engine::TaskFailure& failure)
{
    // Table order decides. For example, OutputCreateFailed with systemError EACCES takes the row
    // with {error`}`; with systemError 0 the SystemError need fails, so the next row, which has no
    // {error}, is taken.
    for (const Wording& wording : wordings)
        if (wording.kind == failure.kind && met(wording.needs, failure))
            return wording.text;
    // A kind without a row of its own has the general text.
    engine::TaskFailure general = failure;
    // This second call always returns from its loop, because Other's last row needs nothing. A
    // copy is changed, since the failure is const. Its facts still choose among Other's rows: a
    // file and an errno pick the first one.
    general.kind = FailureKind::Other;
    return textFor(general);
}

}  // namespace

QString systemErrorText(int code)
{
    for (const SystemErrorWording& wording : systemErrors)
        if (wording.code == code)
            return QString::fromUtf8(wording.text);
    // Any code not in the table, 0 included, gets the generic words followed by the number.
    return QStringLiteral("系统错误 %1").arg(code);
}

QString refusalText(const std::exception& error)
{
    // Only engine::FailureError, or a type derived from it, carries a TaskFailure. Every other
    // exception gives an empty string, so the caller shows that exception's own message.
    if (const auto* refused = dynamic_cast<const engine::FailureError*>(&error))
        return failureText(refused->failure());
    return {};
}

namespace {

// The text with the facts and the output filled in, in one pass: a file
// name that holds "{at}" stays as it is.
QString filledIn(const QString& text, const engine::TaskFailure& failure, const QString& output = {})
{
    // Every value is computed before the scan, whether or not the text uses its placeholder.
    // {output} stays empty unless incompleteText passes an output name.
    const std::pair<QString, QString> facts[] = {
        {QStringLiteral("{at}"), QString::fromStdString(engine::timeText(failure.atUs))},
        {QStringLiteral("{of}"), QString::fromStdString(engine::timeText(failure.ofUs))},
        {QStringLiteral("{error}"), systemErrorText(failure.systemError)},
        {QStringLiteral("{detail}"), QString::fromStdString(failure.detail)},
        {QStringLiteral("{file}"), QString::fromStdString(failure.file)},
        {QStringLiteral("{output}"), output},
    };
    QString out;
    // The text is scanned once, left to right. At each position the placeholders are tried; a
    // match appends its value and jumps past the placeholder, so inserted values are never scanned
    // again. For example, a file named "a{at}b" is shown as "a{at}b", not with a time.
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [placeholder, value] : facts) {
            // mid clips at the end of the text, so a partial placeholder near the end simply fails
            // to match.
            if (text.mid(i, placeholder.size()) == placeholder) {
                out += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        // Anything that starts no placeholder, an unknown one such as {x} included, is copied one
        // character at a time.
        if (!replaced)
            out += text[i++];
    }
    return out;
}

}  // namespace

QString failureText(const engine::TaskFailure& failure)
{
    // The table's UTF-8 bytes are decoded and then filled. No table text uses {output}, so none is
    // passed.
    return filledIn(QString::fromUtf8(textFor(failure)), failure);
}

QString incompleteText(const engine::TaskFailure& facts, const QString& output)
{
    // ofUs > 0 picks the template that names the stated length. A length of 0 or less picks the
    // template naming only the time reached. met's Length test accepts 0, so the two choices can
    // differ.
    return filledIn(facts.ofUs > 0 ? QStringLiteral("“{file}”不完整：源文件只到 {at}（它标明的长度是 {of}），"
                                                    "文件被截断或已损坏。已把这部分转换好，保存为“{output}”。")
                                   : QStringLiteral("“{file}”不完整：源文件在 {at} 处提前结束，文件被截断或已损坏。"
                                                    "已把这部分转换好，保存为“{output}”。"),
                    facts, output);
}

}  // namespace run
