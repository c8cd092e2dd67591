/*
 * Reads and writes the [Options] keys of the option file. Reading accepts each stored text only in
 * the exact forms writing produces. Through readOrRepair, any other value is replaced in the file
 * by its default as soon as it is read. Writing stores only the choices present, turning enums and
 * flags back into digits.
 */
#include "settings/ConversionOptions.h"

namespace settings {

namespace {

const QString kSection = QStringLiteral("Options");
const QString kThreadCount = QStringLiteral("Thread_Count");
const QString kAfterDone = QStringLiteral("After_Done");
const QString kShowPreview = QStringLiteral("Show_Preview");
const QString kThreadPriority = QStringLiteral("Thread_Priority");
const QString kOverwriteFile = QStringLiteral("Overwrite_File");

// A stored digit "0" .. `last`, compared exactly; nullopt otherwise.
std::optional<int> digitUpTo(const std::optional<QString>& text, int last)
{
    // The text must be exactly one character. "02" and " 1" are refused, and digitUpTo("2", 1) is
    // nullopt while digitUpTo("2", 3) is 2.
    if (!text || text->size() != 1)
        return std::nullopt;
    const int digit = text->at(0).unicode() - '0';
    if (digit < 0 || digit > last)
        return std::nullopt;
    return digit;
}

QString number(int value)
{
    return QString::number(value);
}

// The value of `key` when `accept` recognises it; otherwise writes
// `fallback` back into the file and returns it.
template <typename T, typename Accept>
T readOrRepair(const OptionFile& file, const QString& key, T fallback, const QString& fallbackText, Accept accept)
{
    // The value returned and the text written can differ. The thread count falls back to "1" but
    // writes "0", which is read as "1" the next time.
    if (std::optional<T> recognised = accept(file.value(kSection, key)))
        return *recognised;
    file.write(kSection, key, fallbackText);
    return fallback;
}

}  // namespace

ConversionOptions readConversionOptions(const OptionFile& file)
{
    ConversionOptions options;
    // Without a file, the five default texts are written and the struct's own defaults are
    // returned; nothing is read back.
    if (!file.exists()) {
        file.write(kSection, kThreadCount, QStringLiteral("0"));
        file.write(kSection, kAfterDone, QStringLiteral("0"));
        file.write(kSection, kShowPreview, QStringLiteral("0"));
        file.write(kSection, kThreadPriority, QStringLiteral("3"));
        file.write(kSection, kOverwriteFile, QStringLiteral("1"));
        return options;
    }

    options.threadCount = readOrRepair<QString>(file, kThreadCount, QStringLiteral("1"), QStringLiteral("0"),
                                                [](const std::optional<QString>& text) -> std::optional<QString> {
                                                    if (!text)
                                                        return std::nullopt;
                                                    // Both "0" and "1" stand for the first item "1". The
                                                    // texts are compared exactly, so "01" is
                                                    // unrecognised.
                                                    if (*text == QLatin1String("0") || *text == QLatin1String("1"))
                                                        return QStringLiteral("1");
                                                    // Counts 2 to kMaxFilesAtOnce are recognised only in
                                                    // the form QString::number writes, for example "19"
                                                    // but not "+19".
                                                    for (int count = 2; count <= kMaxFilesAtOnce; ++count) {
                                                        if (*text == number(count))
                                                            return *text;
                                                    }
                                                    return std::nullopt;
                                                });
    options.afterDone = readOrRepair<AfterDone>(file, kAfterDone, AfterDone::OpenFolder, QStringLiteral("0"),
                                                [](const std::optional<QString>& text) -> std::optional<AfterDone> {
                                                    if (const auto digit = digitUpTo(text, 3))
                                                        return static_cast<AfterDone>(*digit);
                                                    return std::nullopt;
                                                });
    options.priority = readOrRepair<engine::TThreadPriority>(
        file, kThreadPriority, engine::TThreadPriority::tpNormal, QStringLiteral("3"),
        [](const std::optional<QString>& text) -> std::optional<engine::TThreadPriority> {
            if (const auto digit = digitUpTo(text, 3))
                return static_cast<engine::TThreadPriority>(*digit);
            return std::nullopt;
        });
    // Overwrite_File is inverted: a stored "0" means overwrite, and "1" means a unique name, which
    // is also the fallback.
    options.overwrite = readOrRepair<bool>(file, kOverwriteFile, false, QStringLiteral("1"),
                                           [](const std::optional<QString>& text) -> std::optional<bool> {
                                               if (const auto digit = digitUpTo(text, 1))
                                                   return *digit == 0;
                                               return std::nullopt;
                                           });
    options.showPreview = readOrRepair<bool>(file, kShowPreview, false, QStringLiteral("0"),
                                             [](const std::optional<QString>& text) -> std::optional<bool> {
                                                 if (const auto digit = digitUpTo(text, 1))
                                                     return *digit == 1;
                                                 return std::nullopt;
                                             });
    return options;
}

OptionChoices changedChoices(const OptionChoices& before, const OptionChoices& now)
{
    // A choice equal to its earlier value gives nullopt. A choice that differs gives its new
    // value, and that value is itself nullopt when the control now holds no choice, so clearing a
    // choice writes nothing.
    const auto changed = [](const auto& was, const auto& is) { return is != was ? is : std::nullopt; };
    return {changed(before.threadCount, now.threadCount), changed(before.afterDone, now.afterDone),
            changed(before.showPreview, now.showPreview), changed(before.priority, now.priority),
            changed(before.overwrite, now.overwrite)};
}

void writeConversionOptions(const OptionFile& file, const OptionChoices& choices)
{
    // Each key is written only when its choice is present. A failing write throws and leaves the
    // later keys unwritten.
    if (choices.threadCount)
        file.write(kSection, kThreadCount, *choices.threadCount);
    if (choices.afterDone)
        file.write(kSection, kAfterDone, number(static_cast<int>(*choices.afterDone)));
    if (choices.showPreview)
        file.write(kSection, kShowPreview, *choices.showPreview ? QStringLiteral("1") : QStringLiteral("0"));
    if (choices.priority)
        file.write(kSection, kThreadPriority, number(static_cast<int>(*choices.priority)));
    // Written inverted, matching the reading: true stores "0".
    if (choices.overwrite)
        file.write(kSection, kOverwriteFile, *choices.overwrite ? QStringLiteral("0") : QStringLiteral("1"));
}

}  // namespace settings
