#pragma once
// Unit Interfaces: ITranslate, through which library units translate single texts and forms without
// knowing the language-file component, and the process-wide instance (the first TFileSearch created).

#include <QString>

class QObject;
class QWidget;

// Interface identifier {058C7101-D5C6-1814-4DB7-7BC330DE8B90}.
class ITranslate {
public:
    virtual ~ITranslate() = default;
    // The language file's name as it was set.
    virtual QString GetFilename() const = 0;
    // Loads another language file; returns this interface.
    virtual ITranslate* SetTransleteFile(const QString& FileName) = 0;
    // Puts back the untranslated texts of Form; returns this interface. User-interface thread.
    virtual ITranslate* ToOrginal(QWidget* Form) = 0;
    // Translates the components of a form or frame; returns this interface. User-interface thread.
    virtual ITranslate* Translate(QWidget* Control, bool BackupOriginal) = 0;
    // One text in the language file's key form in, the translation in key form out. Any thread.
    virtual QString Translate(const QString& Text) = 0;
    // The component behind the interface.
    virtual QObject* GetObject() = 0;
    // The language index of the current file name; the one kept at the last load.
    virtual int GetLang() const = 0;
    virtual int IsLanguage() const = 0;
};

// The process-wide ITranslate: the first TFileSearch created, until it is destroyed; nullptr while there is
// none. Safe from any thread; the pointer stays valid only while that component lives.
ITranslate* GlobalTranslate();

namespace qo {
// Makes Translate the process-wide instance when there is none; true when it became it.
bool claimGlobalTranslate(ITranslate* Translate);
// Clears the process-wide instance when it is Translate.
void releaseGlobalTranslate(ITranslate* Translate);
// Tests only: forgets the process-wide instance, so that the next TFileSearch created becomes it.
void resetGlobalTranslateForTest();
} // namespace qo
