#pragma once
// Unit FileSearch: translation of the user interface from a language file.
//
// A language file is a text of lines key=translation (UTF-8; a byte-order mark is skipped). The key is the
// text as the program shows it, written with "^M" for a line break, "^T" for "'" and "^E" for "=", and
// without its first "&". A key is found only at the start of a line after a line break (the file's first
// line never matches); the first of several equal keys wins; an empty translation counts as none.
//
// TBaseSearch finds the translation of one key (a Horspool search over the whole file kept in memory);
// TFileSearch adds the file, its language, the translation of a form's components and the way back to the
// untranslated texts, which a TFormTrsObject named "TranslatedObject1" keeps on each translated form.

#include "Interfaces.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

// Searches a block of text for "<line feed><key>=". Find, FindFrom, FindNext and the block run under the
// component's lock, so single lookups may come from any thread.
class TBaseSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool CaseSensitive READ CaseSensitive WRITE SetCaseSensitive)
    Q_PROPERTY(QString Pattern READ Pattern WRITE SetPattern)
    Q_PROPERTY(QChar Ayirac READ Ayirac WRITE SetAyirac)
    Q_PROPERTY(QString DonusDegeri READ DonusDegeri)
    Q_PROPERTY(int ActCapMaxLen READ ActCapMaxLen WRITE SetActCapMaxLen)
public:
    explicit TBaseSearch(QObject* AOwner = nullptr);

    // The translation of FindString: the text after "<LF>FindString=" up to the line's end. Empty when there
    // is no such line, when the translation is empty or when Ayirac is the character 0; then FindString
    // itself when OrjMetniDondur is set. Also kept in DonusDegeri.
    QString Find(const QString& FindString, bool OrjMetniDondur);
    // Continue with the current Pattern from StartPos (UTF-16 units from the block's start), or after the
    // last match: the match's position, or -1. DonusDegeri gets the text after the match up to the line end.
    int FindFrom(int StartPos);
    int FindNext();

    // The component of that name owned by this component's owner, also inside owned frames; nullptr if none.
    QObject* _FindComponent(const QString& AName) const;

    // Default true. Off: the letters A to Z are compared without regard to case (no other letters).
    bool CaseSensitive() const;
    void SetCaseSensitive(bool Value);
    QString Pattern() const;
    void SetPattern(const QString& Value);
    QChar Ayirac() const;
    void SetAyirac(QChar Value);
    QString DonusDegeri() const;
    // A tool button's caption longer than this (when above 0) is cut to ActCapMaxLen - 2 characters + "..".
    int ActCapMaxLen() const;
    void SetActCapMaxLen(int Value);

protected:
    // Replaces the searched block (the caller holds no lock; this takes it).
    virtual void SetSearchBlock(const QString& Block);
    mutable QRecursiveMutex FLock;

private:
    char16_t fold(char16_t c) const;
    void buildShiftTable();
    int search(int start);
    QString lineAfter(int pos) const;

    QString FBlock;
    int FNext = 0; // where FindNext continues
    QString FPattern;
    std::vector<int> FShift; // one entry per UTF-16 unit
    int FJump = 0;
    bool fCaseSensitive = true;
    QChar FAyirac = u'=';
    QString FDonusDegeri;
    int FActCapMaxLen = 0;
};

// One translated text of a form: enough to put the untranslated text back.
struct RTranslatedObject {
    QPointer<QObject> RefObject;
    // The property ("text", "title", "windowTitle", "placeholderText", "toolTip", or a property of an
    // in-house control such as "Title"), or a list ("items", "tabText", "headerData", "SimpleText"); empty for
    // a tree node.
    QByteArray RefPropInfo;
    QString RefPropValue; // the untranslated text
    QString RefNewValue;  // the translation shown (list items)
    bool RefIsStrings = false;
    int RefIndex = -1;            // the item, tab or column
    QPersistentModelIndex RefNode; // the tree node
};

// Owned by a translated form and named "TranslatedObject1": the records of the texts translated last.
class TFormTrsObject : public QObject {
    Q_OBJECT
public:
    explicit TFormTrsObject(QObject* AOwner = nullptr);
    QList<RTranslatedObject> FTranslatedList;
    RTranslatedObject TrsObject;
    void Clear();
    QObject* _FindComponent(const QString& AName) const;
};

// The language-file component. Creating the first one makes it the process-wide ITranslate.
class TFileSearch : public TBaseSearch, public ITranslate {
    Q_OBJECT
    Q_PROPERTY(QString Filename READ Filename WRITE SetFilename)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QString LngFontName READ LngFontName WRITE SetLngFontName)
    Q_PROPERTY(int LngFontCharSet READ LngFontCharSet WRITE SetLngFontCharSet)
public:
    explicit TFileSearch(QObject* AOwner = nullptr);
    ~TFileSearch() override;

    QString Filename() const;
    // Keeps the name and loads the file (a missing file leaves the block empty, so every lookup falls back
    // to the untranslated text); then the language index of the name is kept. Any thread.
    void SetFilename(const QString& Value);
    QString About() const { return QStringLiteral("s1.01"); }
    void SetAbout(const QString&) {}
    QString LngFontName() const { return FLngFontName; }
    void SetLngFontName(const QString& Value) { FLngFontName = Value; }
    // Kept for the settings; fonts here have no character sets.
    int LngFontCharSet() const { return FLngFontCharSet; }
    void SetLngFontCharSet(int Value) { FLngFontCharSet = Value; }

    // The language index of a file name (0 Turkish for "türkçe.lng", "turkce.lng", an empty or unknown
    // name; 1 "english.lng", 2 German, 3 French, 4 Russian, 5 Azerbaijani, 6 Arabic, 7 Albanian, 8 Dutch,
    // 9 Norwegian), and the Turkish name of an index.
    static int LanguageIndex(const QString& FileName);
    static QString LanguageName(int Index);
    QString GetLanguageName() const;
    // True when the loaded file is "türkçe.lng": forms keep their texts and fonts, only combo items change.
    bool IsTurkceFile() const;

    // The key form of this unit: line breaks "^M", "'" "^T", "=" "^E", the first "&" removed; and back.
    static QString EncodeKey(const QString& Text);
    static QString DecodeKey(const QString& Text);

    // ITranslate
    QString GetFilename() const override { return Filename(); }
    ITranslate* SetTransleteFile(const QString& FileName) override;
    ITranslate* ToOrginal(QWidget* Form) override;
    ITranslate* Translate(QWidget* Control, bool BackupOriginal) override;
    QString Translate(const QString& Text) override;
    QObject* GetObject() override { return this; }
    int GetLang() const override;
    int IsLanguage() const override;

    // Translates the named components of a form or frame (user-interface thread). With BackupOriginal and a
    // window, the untranslated texts are recorded in the window's "TranslatedObject1" (a window translated
    // before gets its untranslated texts back first, so it can be translated again into another language).
    virtual void DilDosyasiYukle(QWidget* Control, bool BackupOriginal);
    // Puts back every recorded text of Form (a failing record is skipped). User-interface thread.
    void ReLoadOrginal(QWidget* Form);
    // Gives the object's font the language font name (not with "türkçe.lng" or a blank name).
    void SetFontsNameCharset(QObject* Obj);
    // Form's "TranslatedObject1" emptied, or a new one owned by Form.
    TFormTrsObject* CreateTranslatedObject(QWidget* Form);

private:
    QString FFilename;
    int FIsLanguage = 0;
    QString FLngFontName = QStringLiteral("Tahoma");
    int FLngFontCharSet = 1;
    bool FIsGlobal = false;
};
