#include "FileSearch.h"

#include "ComponentOwners.h"
#include "HelperQo.h"
#include "SysUtils.h"
#include "TextClasses.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

constexpr int kTableSize = 65536;
const QString kTranslatedObjectName = QStringLiteral("TranslatedObject1");

} // namespace

// ---------------------------------------------------------------- TBaseSearch

TBaseSearch::TBaseSearch(QObject* AOwner) : QObject(AOwner), FShift(kTableSize, 0) {}

char16_t TBaseSearch::fold(char16_t c) const
{
    if (!fCaseSensitive && c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    return c;
}

void TBaseSearch::buildShiftTable()
{
    const int m = int(FPattern.size());
    std::fill(FShift.begin(), FShift.end(), m);
    if (m == 0)
        return;
    const char16_t* p = reinterpret_cast<const char16_t*>(FPattern.constData());
    for (int j = 1; j < m; ++j)
        FShift[fold(p[j - 1])] = m - j;
    const char16_t last = fold(p[m - 1]);
    FJump = FShift[last];
    FShift[last] = 0;
}

int TBaseSearch::search(int start)
{
    const int m = int(FPattern.size());
    const int n = int(FBlock.size());
    if (m == 0 || start < 0 || n - start < m)
        return -1;
    const char16_t* p = reinterpret_cast<const char16_t*>(FPattern.constData());
    const char16_t* t = reinterpret_cast<const char16_t*>(FBlock.constData());
    int pos = start + m - 1;
    while (pos < n) {
        const int shift = FShift[fold(t[pos])];
        if (shift != 0) {
            pos += shift;
            continue;
        }
        int j = 0;
        const int first = pos - m + 1;
        while (j < m - 1 && fold(p[j]) == fold(t[first + j]))
            ++j;
        if (j == m - 1) {
            FNext = first + m;
            return first;
        }
        pos += FJump;
    }
    FNext = n;
    return -1;
}

QString TBaseSearch::lineAfter(int pos) const
{
    const int from = pos + int(FPattern.size());
    int end = int(FBlock.indexOf(u'\r', from));
    if (end < 0)
        end = int(FBlock.size());
    return FBlock.mid(from, end - from);
}

QString TBaseSearch::Find(const QString& FindString, bool OrjMetniDondur)
{
    QMutexLocker guard(&FLock);
    SetPattern(QStringLiteral("\n") + FindString + QStringLiteral("="));
    QString result;
    const int pos = search(0);
    if (pos >= 0 && !FAyirac.isNull())
        result = lineAfter(pos);
    if (result.isEmpty() && OrjMetniDondur)
        result = FindString;
    FDonusDegeri = result;
    return result;
}

int TBaseSearch::FindFrom(int StartPos)
{
    QMutexLocker guard(&FLock);
    const int pos = search(StartPos);
    FDonusDegeri = pos >= 0 ? lineAfter(pos) : QString();
    return pos;
}

int TBaseSearch::FindNext()
{
    QMutexLocker guard(&FLock);
    return FindFrom(FNext);
}

QObject* TBaseSearch::_FindComponent(const QString& AName) const
{
    return FindComponentRecursive(ui::ownerOf(this), AName);
}

bool TBaseSearch::CaseSensitive() const
{
    QMutexLocker guard(&FLock);
    return fCaseSensitive;
}

void TBaseSearch::SetCaseSensitive(bool Value)
{
    QMutexLocker guard(&FLock);
    fCaseSensitive = Value;
    buildShiftTable();
}

QString TBaseSearch::Pattern() const
{
    QMutexLocker guard(&FLock);
    return FPattern;
}

void TBaseSearch::SetPattern(const QString& Value)
{
    QMutexLocker guard(&FLock);
    FPattern = Value;
    FNext = 0;
    buildShiftTable();
}

QChar TBaseSearch::Ayirac() const
{
    QMutexLocker guard(&FLock);
    return FAyirac;
}

void TBaseSearch::SetAyirac(QChar Value)
{
    QMutexLocker guard(&FLock);
    FAyirac = Value;
}

QString TBaseSearch::DonusDegeri() const
{
    QMutexLocker guard(&FLock);
    return FDonusDegeri;
}

int TBaseSearch::ActCapMaxLen() const
{
    QMutexLocker guard(&FLock);
    return FActCapMaxLen;
}

void TBaseSearch::SetActCapMaxLen(int Value)
{
    QMutexLocker guard(&FLock);
    FActCapMaxLen = Value;
}

void TBaseSearch::SetSearchBlock(const QString& Block)
{
    QMutexLocker guard(&FLock);
    FBlock = Block;
    FNext = 0;
}

// ---------------------------------------------------------------- TFormTrsObject

TFormTrsObject::TFormTrsObject(QObject* AOwner) : QObject(AOwner) {}

void TFormTrsObject::Clear()
{
    while (!FTranslatedList.isEmpty())
        FTranslatedList.removeLast();
}

QObject* TFormTrsObject::_FindComponent(const QString& AName) const
{
    return FindComponentRecursive(ui::ownerOf(this), AName);
}

// ---------------------------------------------------------------- translating components

namespace {

// The named components a control owns (ui::components), without the translation records.
QList<QObject*> namedComponents(QObject* owner)
{
    QList<QObject*> named;
    for (QObject* c : ui::components(owner))
        if (!c->objectName().isEmpty() && !qobject_cast<TFormTrsObject*>(c))
            named << c;
    return named;
}

// The walk over a control's components with one language file and, optionally, a record list. Which texts
// a component has, and how they are read and written, its classes have registered (TextClasses.h).
class Translator : public ui::TTextVisitor {
public:
    Translator(TFileSearch& search, TFormTrsObject* records) : FSearch(search), FRecords(records) {}

    void translateComponents(QObject* control)
    {
        for (QObject* c : namedComponents(control)) {
            FSearch.SetFontsNameCharset(c);
            translateComponent(c);
        }
    }

    // A form's own window title.
    void translateWindowTitle(QWidget* form) { text(form, "windowTitle", -1, false); }

    // One text: looked up in key form; set (and recorded) when the result differs from the text.
    void Text(QObject* obj, const QByteArray& prop, int index) override { text(obj, prop, index, false); }

    // A list: every item that has a translation is replaced by it; the selected item is kept.
    void List(QObject* obj, const QByteArray& prop) override
    {
        const std::optional<int> selected = ui::ItemIndex(obj);
        const QStringList items = ui::ReadList(obj, prop);
        for (int i = 0; i < items.size(); ++i) {
            const QString result = FSearch.Find(TFileSearch::EncodeKey(items.at(i)), false);
            if (result.isEmpty())
                continue;
            const QString shown = TFileSearch::DecodeKey(result);
            record(obj, prop, items.at(i), shown, true, i);
            ui::WriteItem(obj, prop, i, shown);
        }
        if (selected)
            ui::SetItemIndex(obj, *selected);
    }

    // Tree nodes are looked up as they are, without the key form.
    void Nodes(QObject* obj, QAbstractItemModel* model) override
    {
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    const QString value = index.data(Qt::DisplayRole).toString();
                    if (value.isEmpty())
                        continue;
                    const QString result = FSearch.Find(value, true);
                    if (result == value)
                        continue;
                    if (FRecords) {
                        RTranslatedObject r;
                        r.RefObject = obj;
                        r.RefPropValue = value;
                        r.RefNode = index;
                        FRecords->FTranslatedList.append(r);
                    }
                    model->setData(index, result, Qt::DisplayRole);
                }
                walk(model->index(row, 0, parent));
            }
        };
        walk(QModelIndex());
    }

    QString Lookup(const QString& value) override { return FSearch.Find(value, true); }

private:
    void record(QObject* obj, const QByteArray& prop, const QString& original, const QString& shown, bool list, int index)
    {
        if (!FRecords)
            return;
        RTranslatedObject r;
        r.RefObject = obj;
        r.RefPropInfo = prop;
        r.RefPropValue = original;
        r.RefNewValue = shown;
        r.RefIsStrings = list;
        r.RefIndex = index;
        FRecords->FTranslatedList.append(r);
    }

    // A short caption (a tool button's) longer than ActCapMaxLen is cut.
    void text(QObject* obj, const QByteArray& prop, int index, bool shortCaption)
    {
        const QString value = ui::ReadText(obj, prop, index);
        if (value.isEmpty())
            return;
        QString result = FSearch.Find(TFileSearch::EncodeKey(value), true);
        if (result == value)
            return;
        const int maxLen = FSearch.ActCapMaxLen();
        if (shortCaption && maxLen > 0 && result.size() > maxLen)
            result = result.left(std::max(maxLen - 2, 0)) + QStringLiteral("..");
        const QString shown = TFileSearch::DecodeKey(result);
        record(obj, prop, value, shown, false, index);
        ui::WriteText(obj, prop, index, shown);
    }

    // A frame's own components (not recorded); then the caption, placeholder and title every component may
    // have; then the texts its classes name.
    void translateComponent(QObject* c)
    {
        if (ui::IsComponentOwner(c))
            Translator(FSearch, nullptr).translateComponents(c);
        const QByteArray caption = ui::CaptionProperty(c);
        if (!caption.isEmpty())
            text(c, caption, -1, caption == "text" && ui::HasShortCaption(c));
        if (ui::HasProperty(c, "placeholderText"))
            Text(c, "placeholderText", -1);
        else if (ui::HasProperty(c, "TextHint"))
            Text(c, "TextHint", -1);
        // Property names ignore letter case: a group box's caption "title" is its Title as well.
        if (ui::HasProperty(c, "Title") && caption.compare("Title", Qt::CaseInsensitive) != 0)
            Text(c, "Title", -1);
        ui::VisitTexts(c, *this);
    }

    TFileSearch& FSearch;
    TFormTrsObject* FRecords;
};

} // namespace

// ---------------------------------------------------------------- TFileSearch

TFileSearch::TFileSearch(QObject* AOwner) : TBaseSearch(AOwner)
{
    FIsGlobal = qo::claimGlobalTranslate(this);
}

TFileSearch::~TFileSearch()
{
    if (FIsGlobal)
        qo::releaseGlobalTranslate(this);
}

QString TFileSearch::Filename() const
{
    QMutexLocker guard(&FLock);
    return FFilename;
}

void TFileSearch::SetFilename(const QString& Value)
{
    QString block;
    QFile file(Value);
    if (!Value.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QString text = QString::fromUtf8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        QStringList lines = text.split(u'\n');
        if (text.endsWith(u'\n'))
            lines.removeLast();
        for (const QString& line : lines)
            block += line + QStringLiteral("\r\n");
    }
    QMutexLocker guard(&FLock);
    FFilename = Value;
    SetSearchBlock(block);
    FIsLanguage = LanguageIndex(Value);
}

int TFileSearch::LanguageIndex(const QString& FileName)
{
    static const QStringList names = {QString(), QStringLiteral("english.lng"), QStringLiteral("german.lng"),
                                      QStringLiteral("french.lng"), QStringLiteral("russian.lng"),
                                      QStringLiteral("azerbaycan.lng"), QStringLiteral("arabic.lng"),
                                      QStringLiteral("albanian.lng"), QStringLiteral("nederlands.lng"),
                                      QStringLiteral("norsk.lng")};
    const int index = int(names.indexOf(ExtractFileName(FileName).toLower()));
    return index > 0 ? index : 0;
}

QString TFileSearch::LanguageName(int Index)
{
    static const QStringList names = {QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Almanca"),
                                      QStringLiteral("Fransızca"), QStringLiteral("Rusca"), QStringLiteral("Azerice"),
                                      QStringLiteral("Arapça"), QStringLiteral("Arnavutca"), QStringLiteral("Felemenkce"),
                                      QStringLiteral("Norveçce")};
    return names.value(Index, names.first());
}

QString TFileSearch::GetLanguageName() const
{
    return LanguageName(IsLanguage());
}

int TFileSearch::GetLang() const
{
    return LanguageIndex(Filename());
}

int TFileSearch::IsLanguage() const
{
    QMutexLocker guard(&FLock);
    return FIsLanguage;
}

bool TFileSearch::IsTurkceFile() const
{
    return ExtractFileName(Filename()).toLower() == QStringLiteral("türkçe.lng");
}

QString TFileSearch::EncodeKey(const QString& Text)
{
    QString key = Text;
    key.replace(QStringLiteral("\r\n"), QStringLiteral("^M"));
    key.replace(QStringLiteral("\r"), QStringLiteral("^M"));
    key.replace(QStringLiteral("\n"), QStringLiteral("^M"));
    key.replace(QStringLiteral("'"), QStringLiteral("^T"));
    key.replace(QStringLiteral("="), QStringLiteral("^E"));
    const qsizetype amp = key.indexOf(u'&');
    if (amp >= 0)
        key.remove(amp, 1);
    return key;
}

QString TFileSearch::DecodeKey(const QString& Text)
{
    QString text = Text;
    text.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    text.replace(QStringLiteral("^T"), QStringLiteral("'"));
    text.replace(QStringLiteral("^E"), QStringLiteral("="));
    return text;
}

ITranslate* TFileSearch::SetTransleteFile(const QString& FileName)
{
    SetFilename(FileName);
    return this;
}

ITranslate* TFileSearch::Translate(QWidget* Control, bool BackupOriginal)
{
    DilDosyasiYukle(Control, BackupOriginal);
    return this;
}

QString TFileSearch::Translate(const QString& Text)
{
    QString plain = Text;
    plain.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    plain.replace(QStringLiteral("^T"), QStringLiteral("'"));
    QString result = Find(plain, true);
    if (result.isEmpty())
        result = Text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("^M"));
    result.replace(QStringLiteral("\r"), QStringLiteral("^M"));
    result.replace(QStringLiteral("\n"), QStringLiteral("^M"));
    result.remove(u'&');
    result.replace(QStringLiteral("'"), QStringLiteral("^T"));
    return result;
}

void TFileSearch::DilDosyasiYukle(QWidget* Control, bool BackupOriginal)
{
    if (!Control)
        return;
    if (IsTurkceFile()) {
        for (QObject* c : namedComponents(Control)) {
            auto* combo = qobject_cast<QComboBox*>(c);
            if (!combo)
                continue;
            const int selected = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, Find(combo->itemText(i), true));
            combo->setCurrentIndex(selected);
        }
        return;
    }
    TFormTrsObject* records = nullptr;
    if (BackupOriginal && Control->isWindow()) {
        ReLoadOrginal(Control);
        records = CreateTranslatedObject(Control);
    }
    Translator translator(*this, records);
    if (Control->isWindow())
        translator.translateWindowTitle(Control);
    translator.translateComponents(Control);
}

ITranslate* TFileSearch::ToOrginal(QWidget* Form)
{
    ReLoadOrginal(Form);
    return this;
}

void TFileSearch::ReLoadOrginal(QWidget* Form)
{
    if (!Form)
        return;
    auto* records = Form->findChild<TFormTrsObject*>(kTranslatedObjectName, Qt::FindDirectChildrenOnly);
    if (!records)
        return;
    for (const RTranslatedObject& r : records->FTranslatedList) {
        try {
            QObject* obj = r.RefObject.data();
            if (!obj)
                continue;
            if (r.RefPropInfo.isEmpty()) {
                if (r.RefNode.isValid())
                    const_cast<QAbstractItemModel*>(r.RefNode.model())->setData(r.RefNode, r.RefPropValue, Qt::DisplayRole);
            } else if (r.RefIsStrings) {
                const QStringList items = ui::ReadList(obj, r.RefPropInfo);
                int at = r.RefIndex >= 0 && r.RefIndex < items.size() && items.at(r.RefIndex) == r.RefNewValue
                             ? r.RefIndex
                             : int(items.indexOf(r.RefNewValue));
                if (at < 0)
                    continue;
                const std::optional<int> selected = ui::ItemIndex(obj);
                ui::WriteItem(obj, r.RefPropInfo, at, r.RefPropValue);
                if (selected)
                    ui::SetItemIndex(obj, *selected);
            } else {
                ui::WriteText(obj, r.RefPropInfo, r.RefIndex, r.RefPropValue);
            }
        } catch (...) {
            // One record that cannot be undone must not stop the others.
        }
    }
}

void TFileSearch::SetFontsNameCharset(QObject* Obj)
{
    if (!Obj || IsTurkceFile() || Trim(FLngFontName).isEmpty())
        return;
    if (auto* widget = qobject_cast<QWidget*>(Obj)) {
        QFont font = widget->font();
        font.setFamily(FLngFontName);
        widget->setFont(font);
    } else if (auto* action = qobject_cast<QAction*>(Obj)) {
        QFont font = action->font();
        font.setFamily(FLngFontName);
        action->setFont(font);
    }
}

TFormTrsObject* TFileSearch::CreateTranslatedObject(QWidget* Form)
{
    auto* records = Form->findChild<TFormTrsObject*>(kTranslatedObjectName, Qt::FindDirectChildrenOnly);
    if (records) {
        records->Clear();
        return records;
    }
    records = new TFormTrsObject(Form);
    records->setObjectName(kTranslatedObjectName);
    return records;
}
