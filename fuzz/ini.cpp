// TMemIniFile over any file: read with and without a byte-order mark (UTF-8 or Windows-1254 when there is
// none), every section and key read in each typed form, written back through UpdateFile and read again.
//
// Input: an options byte (bit 0: a UTF-8 byte-order mark goes first; bit 1: Windows-1254 rather than UTF-8
// for a file without a mark), then the file's bytes.

#include "FuzzSupport.h"

#include "Classes.h"
#include "Exceptions.h"
#include "IniFiles.h"

namespace {

constexpr size_t kMaxInput = 8192;

void readEverything(const TMemIniFile& ini)
{
    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        const QString section = sections[s];
        (void)ini.SectionExists(section);
        TStringList keys, values;
        ini.ReadSection(section, keys);
        ini.ReadSectionValues(section, values);
        for (int k = 0; k < keys.Count(); ++k) {
            (void)ini.ValueExists(section, keys[k]);
            (void)ini.ReadString(section, keys[k], QString());
            (void)ini.ReadInteger(section, keys[k], -1);
            (void)ini.ReadBool(section, keys[k], false);
            (void)ini.ReadFloat(section, keys[k], 0.5);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const quint8 options = in.byte();
    QByteArray bytes = in.rest();
    if (options & 1)
        bytes.prepend("\xEF\xBB\xBF");
    const TEncoding fallback = options & 2 ? TEncoding::Ansi : TEncoding::UTF8;
    try {
        TMemIniFile ini(fuzz::writeWorkFile(QStringLiteral("fuzz.ini"), bytes), fallback);
        readEverything(ini);
        TStringList text;
        ini.GetStrings(text);
        ini.SetStrings(text);
        ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), text.Count() ? text[0] : QString());
        ini.Rename(fuzz::workFolder() + QStringLiteral("/written.ini"), false);
        ini.UpdateFile();
        TMemIniFile back(ini.FileName(), fallback);
        readEverything(back);
    } catch (const Exception&) {
        // an error of the ini reader's own is a result
    }
    return 0;
}
