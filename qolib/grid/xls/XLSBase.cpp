#include "XLSBase.h"

#include "Encoding.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <array>
#include <atomic>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::array<const char*, 17> kMessages = {
    "",
    "Buffer size is too small.",
    "Stream not found: %s. File format is not Excel 97 or higher.",
    "Invalid cell value or type.",
    "Invalid cell property value.",
    "Invalid row or column number.",
    "Invalid or duplicated sheet name.",
    "Sheet name must have a length 1..255.",
    "Invalid formula.",
    "Invalid function in formula: %s.",
    "String constants in formula must have a length 0..255.",
    "Invalid range name: %s.",
    "There are no sheets in the workbook.",
    "Formula not recognized.",
    "Invalid data. Error in link table.",
    "Invalid data. Error in drawing stream.",
    "Invalid data. Error in hyperlink.",
};

std::atomic<int> gCodePage{1254};
// 0: not set, the format settings' separator holds.
std::atomic<char16_t> gListSeparator{0};

} // namespace

void PrefaultXlsMemory(void* AData, size_t ABytes)
{
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(AData) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(AData) + ABytes) & ~(page - 1);
    // A failure (an older system, no memory now) only leaves the pages to be faulted in one by one.
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(AData);
    Q_UNUSED(ABytes);
#endif
}

QString XLSErrorMessage(TXLSErrorCode ACode)
{
    const auto i = std::size_t(ACode);
    return i < kMessages.size() ? QString::fromLatin1(kMessages[i]) : QString();
}

EXLSError::EXLSError(TXLSErrorCode ACode) : EXLSError(ACode, XLSErrorMessage(ACode)) {}

EXLSError::EXLSError(TXLSErrorCode ACode, const QString& Message) : Exception(Message), FErrorCode(ACode) {}

EXLSError EXLSError::CreateFmt(TXLSErrorCode ACode, std::initializer_list<QVariant> Args)
{
    return EXLSError(ACode, Format(XLSErrorMessage(ACode), Args));
}

EXLSError EXLSError::CreateWithText(TXLSErrorCode ACode, const QString& Text)
{
    return EXLSError(ACode, XLSErrorMessage(ACode) + u' ' + Text);
}

bool IsValidRow(int Value)
{
    return Value >= 0 && Value <= 65535;
}

bool IsValidColumn(int Value)
{
    return Value >= 0 && Value <= 255;
}

void RaiseXLSListIndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// ---------------------------------------------------------------- TAnsiStringList

int TAnsiStringList::Add(const QByteArray& S)
{
    FList.append(S);
    return Count();
}

void TAnsiStringList::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FList.removeAt(Index);
}

int TAnsiStringList::IndexOf(const QByteArray& S) const
{
    return int(FList.indexOf(S));
}

const QByteArray& TAnsiStringList::Strings(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseXLSListIndexError(Index);
    return FList[Index];
}

void TAnsiStringList::Sort()
{
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const int codePage = XLSCodePage();
    QList<std::pair<QString, QByteArray>> keyed;
    keyed.reserve(FList.size());
    for (const QByteArray& s : std::as_const(FList))
        keyed.append({rtl::fromCodePage(codePage, s), s});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        FList[i] = keyed[i].second;
}

// ---------------------------------------------------------------- TStringStack

QString TStringStack::Pop()
{
    QString item = Peek();
    FList.removeLast();
    return item;
}

QString TStringStack::Peek() const
{
    if (FList.isEmpty())
        RaiseXLSListIndexError(-1);
    return FList.last();
}

// ---------------------------------------------------------------- library-wide settings

int XLSCodePage()
{
    return gCodePage.load();
}

void SetXLSCodePage(int ACodePage)
{
    if (!rtl::isSupportedCodePage(ACodePage))
        throw EXLSError::CreateWithText(EXLS_BADCELLPROPERTY, QString::number(ACodePage));
    gCodePage.store(ACodePage);
}

QChar XLSListSeparator()
{
    const char16_t c = gListSeparator.load();
    return c ? QChar(c) : FormatSettings.ListSeparator;
}

void SetXLSListSeparator(QChar ASeparator)
{
    gListSeparator.store(ASeparator.unicode());
}

QChar XLSListSeparatorSetting()
{
    return QChar(gListSeparator.load());
}

// ---------------------------------------------------------------- protection

quint16 XLSPasswordHash(const QString& Password)
{
    if (Password.size() > 15)
        throw Exception(QStringLiteral("Sheet protection password must have 0-15 characters."));
    const QByteArray bytes = rtl::toCodePage(XLSCodePage(), Password);
    // From the last byte to the first, then the length: shift left within 15 bits, the bit that leaves
    // comes back at bit 0, and the byte is XORed in.
    quint16 verifier = 0;
    auto step = [&verifier](quint8 b) {
        const quint16 carry = (verifier & 0x4000) ? 1 : 0;
        verifier = quint16((((verifier << 1) & 0x7FFF) | carry) ^ b);
    };
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        step(quint8(bytes[i]));
    step(quint8(bytes.size()));
    return quint16(verifier ^ 0xCE4B);
}
