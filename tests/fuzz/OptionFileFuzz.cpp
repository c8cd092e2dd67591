// option.ini as the program finds it on disk, whatever it holds: the five
// conversion options with their repair rules, the skin index and the
// output folder. Input: the file's bytes.
//
// Beyond not crashing: every option comes back in its range; a repaired
// key reads back as the option given; the file needs one repair only: a
// second reading writes nothing and gives the same options.

#include "FuzzInput.h"

#include "settings/ConversionOptions.h"
#include "settings/SkinSetting.h"

#include <QByteArray>
#include <QFile>

#include <fstream>
#include <string>

namespace {

QByteArray contentOf(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail(__FILE__, __LINE__, "option.ini cannot be read back");
    return file.readAll();
}

bool same(const settings::ConversionOptions& a, const settings::ConversionOptions& b)
{
    return a.threadCount == b.threadCount && a.afterDone == b.afterDone && a.showPreview == b.showPreview &&
           a.priority == b.priority && a.overwrite == b.overwrite;
}

// What the stored key says once the options were read: the option itself,
// in the file's spelling.
void checkStored(const settings::OptionFile& file, const settings::ConversionOptions& options)
{
    const QString section = QStringLiteral("Options");
    const auto stored = [&](const char* key) { return file.value(section, QString::fromLatin1(key)); };
    const std::optional<QString> count = stored("Thread_Count");
    FUZZ_CHECK(count && (*count == options.threadCount || (*count == "0" && options.threadCount == "1")));
    FUZZ_CHECK(stored("After_Done") == QString::number(static_cast<int>(options.afterDone)));
    FUZZ_CHECK(stored("Show_Preview") == QString::fromLatin1(options.showPreview ? "1" : "0"));
    FUZZ_CHECK(stored("Thread_Priority") == QString::number(static_cast<int>(options.priority)));
    FUZZ_CHECK(stored("Overwrite_File") == QString::fromLatin1(options.overwrite ? "0" : "1"));
}

std::optional<int> skinIndexOf(const settings::OptionFile& file, bool& refused)
{
    refused = false;
    try {
        return settings::readSkinIndex(file);
    } catch (const settings::SkinIndexError&) {
        refused = true;
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::TemporaryFolder folder("option_file");
    const std::string path = (folder.path() / "option.ini").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            fuzz::fail(__FILE__, __LINE__, "option.ini cannot be written");
    }
    const settings::OptionFile file(QString::fromStdString(path));

    const settings::ConversionOptions options = settings::readConversionOptions(file);
    const int count = options.threadCount.toInt();
    FUZZ_CHECK(count >= 1 && count <= settings::kMaxFilesAtOnce && options.threadCount == QString::number(count));
    FUZZ_CHECK(static_cast<int>(options.afterDone) >= 0 && static_cast<int>(options.afterDone) <= 3);
    FUZZ_CHECK(static_cast<int>(options.priority) >= 0 && static_cast<int>(options.priority) <= 3);
    checkStored(file, options);

    bool refused = false;
    const std::optional<int> skin = skinIndexOf(file, refused);
    FUZZ_CHECK(refused || skin);
    (void)file.value(QStringLiteral("OutPath"), QStringLiteral("OutPath"));

    // Read again: nothing left to repair.
    const QByteArray repaired = contentOf(path);
    FUZZ_CHECK(same(settings::readConversionOptions(file), options));
    bool refusedAgain = false;
    FUZZ_CHECK(skinIndexOf(file, refusedAgain) == skin && refusedAgain == refused);
    FUZZ_CHECK(contentOf(path) == repaired);
    return 0;
}
