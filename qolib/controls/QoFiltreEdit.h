#pragma once
// Unit QoFiltreEdit: the filter edits of filter bars and filter forms. Each input control belongs to a
// field (F_FieldName) and a filter group (F_FiltreGrubu) and, asked through GetFilterCode, returns the SQL
// condition its content stands for: the empty text, or " AND " and a condition, to be appended as a line
// after a WHERE that already holds one. A control answers only a request for exactly its own group
// (case-sensitive; the empty group answers the empty group). The general component finds them by class
// name and reads and writes the published properties by name (F_FieldName, F_FiltreGrubu, F_FilterType,
// F_Ayirac, F_Customized, F_Collate, F_FieldType, F_ItemIndex, DatabaseType; Text, ItemIndex, Style,
// Date, Time and Value for clearing). The conditions come from the builder (QoFiltreEditBuilder.h); typed
// values reach them only quoted or as parsed numbers. Links to other controls (SyncEdit, F_QoFltTimeEdit,
// F_QoFltDateEdit, F_Label) empty themselves when the linked control is destroyed. User-interface thread.

#include "CalcEdits.h"
#include "Classes.h"
#include "DateEdit.h"
#include "ComboBox.h"
#include "QoEdit.h"
#include "QoFiltreEditBuilder.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#define IQoFilterService_IID "{3841D802-C5BD-4B4E-8B74-DAA0D20D11DE}"

// The interface identifier of IQoFilterService.
inline constexpr char IID_IQoFilterService[] = IQoFilterService_IID;

// What the six input filter controls offer besides GetFilterCode: the condition in structured form, for
// other users of the library (qobject_cast<IQoFilterService*> finds it on a control).
class IQoFilterService {
public:
    virtual ~IQoFilterService() = default;
    // The criterion of the control's content for the group, or nullptr (another group, no condition).
    // The caller owns the result.
    virtual std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                                      const QString& FilterGroup) = 0;
};
Q_DECLARE_INTERFACE(IQoFilterService, IQoFilterService_IID)

// The settings every input filter control publishes.
struct TQoFiltreCommon {
    // The field expression the condition compares (ADI, YEDEK.TIPI), used when a request names none.
    QString F_FieldName;
    QString F_FiltreGrubu;
    // Set by the general component on filters it creates at run time; the controls do not read it.
    bool F_Customized = false;

    QString FieldFor(const QString& FieldName) const { return FieldName.isEmpty() ? F_FieldName : FieldName; }
    bool Answers(const QString& FiltreGrubu) const { return F_FiltreGrubu == FiltreGrubu; }
};

class TQoFiltreDateEdit;
class TQoFiltreTimeEdit;

// A text filter: the typed text, split at F_Ayirac into values, compared with the field by F_FilterType;
// or, with F_SQLCode, a ready condition into which the text is put ("%v"), with a collation ("%c").
class TQoFiltreEdit : public TQoBtnEdit, public TQoFiltreCommon, public IQoFilterService {
    Q_OBJECT
    Q_INTERFACES(IQoFilterService)
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QoEdit::TQoFFieldType F_FieldType MEMBER F_FieldType)
    Q_PROPERTY(QoFiltreEdit::TFilterType F_FilterType MEMBER F_FilterType)
    Q_PROPERTY(QChar F_Ayirac MEMBER F_Ayirac)
    Q_PROPERTY(QLabel* F_Label READ F_Label WRITE SetF_Label)
    Q_PROPERTY(QString F_Collate MEMBER F_Collate)
    Q_PROPERTY(QString F_SQLCode MEMBER F_SQLCode)
    Q_PROPERTY(QoFiltreEdit::TQOFSQLUpperType F_UpperType MEMBER F_UpperType)
    Q_PROPERTY(TQoFiltreEdit* SyncEdit READ SyncEdit WRITE SetSyncEdit)
    Q_PROPERTY(qint16 DatabaseType MEMBER DatabaseType)
public:
    // The button hidden; F_Ayirac ",", F_UpperType sutVTSART.
    Q_INVOKABLE explicit TQoFiltreEdit(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TQoFFieldType F_FieldType = QoEdit::FtString;
    TFilterType F_FilterType = ftEsit;
    QChar F_Ayirac = u',';
    QString F_Collate;
    QString F_SQLCode;
    TQOFSQLUpperType F_UpperType = sutVTSART;
    // 0 Firebird, 1 SQL Server: the quoting of typed values.
    qint16 DatabaseType = 0;

    QLabel* F_Label() const { return FLabel.data(); }
    void SetF_Label(QLabel* Value) { FLabel = Value; }
    // Another text filter whose text follows every change of this one's.
    TQoFiltreEdit* SyncEdit() const { return FSyncEdit.data(); }
    void SetSyncEdit(TQoFiltreEdit* Value);

    // With F_SQLCode and a text (both not blank): one blank and F_SQLCode with every "%c" (any case)
    // replaced by " COLLATE " + F_Collate when F_Collate is a plain identifier (else removed), and every
    // "%v" by the text: quoted (QuoteSqlInner) where the "%v" stands between apostrophes of F_SQLCode,
    // elsewhere only a text that is a number, else no condition at all. Otherwise BuildFilterCode over
    // the trimmed text.
    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu);
    std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

protected:
    // The base edit's keys first; with F_FieldType ftInteger only digits, Backspace and Enter pass.
    void KeyPress(QChar& Key) override;

private:
    QPointer<QLabel> FLabel;
    QPointer<TQoFiltreEdit> FSyncEdit;
};

// A combo filter: its text as the values of a text filter over the field; or, with F_SQLCode, the Values
// entry of the chosen item as a ready condition.
class TQoFiltreComboBox : public TsComboBox, public TQoFiltreCommon, public IQoFilterService {
    Q_OBJECT
    Q_INTERFACES(IQoFilterService)
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QoFiltreEdit::TFilterType F_FilterType MEMBER F_FilterType)
    Q_PROPERTY(QChar F_Ayirac MEMBER F_Ayirac)
    Q_PROPERTY(QLabel* F_Label READ F_Label WRITE SetF_Label)
    Q_PROPERTY(QString F_Collate MEMBER F_Collate)
    Q_PROPERTY(bool F_SQLCode MEMBER F_SQLCode)
    Q_PROPERTY(QStringList Values READ ValuesText WRITE SetValuesText)
    Q_PROPERTY(QoFiltreEdit::TQOFSQLUpperType F_UpperType MEMBER F_UpperType)
public:
    Q_INVOKABLE explicit TQoFiltreComboBox(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TFilterType F_FilterType = ftEsit;
    QChar F_Ayirac = u',';
    QString F_Collate;
    // Each Values entry is the ready condition of its item (the form's own SQL, never typed input).
    bool F_SQLCode = false;
    TQOFSQLUpperType F_UpperType = sutVTSART;

    QLabel* F_Label() const { return FLabel.data(); }
    void SetF_Label(QLabel* Value) { FLabel = Value; }
    // One entry per item, same index (the combo owns it; assigning copies the lines).
    TStringList& Values() { return FValues; }
    QStringList ValuesText() const { return FValues.ToStringList(); }
    void SetValuesText(const QStringList& Value);

    // With F_SQLCode: " AND " and the chosen item's Values entry when there is one and it is not blank
    // (a shorter Values list gives no condition). Otherwise BuildFilterCode over the text (Firebird quoting,
    // which TQoAdQuery rewrites for SQL Server).
    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu);
    // With F_SQLCode the Values entry of the chosen item (raises the list's index error when Values is
    // shorter than the items).
    std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

private:
    QPointer<QLabel> FLabel;
    TStringList FValues;
};

// A value-list combo: each item has a value (Values, same index) compared with the field by F_FilterType.
// Also serves forms as a plain value list without a field, which never gives a condition.
class TQoFiltreLangCombo : public TsComboBox, public TQoFiltreCommon, public IQoFilterService {
    Q_OBJECT
    Q_INTERFACES(IQoFilterService)
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QoFiltreEdit::TDateFilterType F_FilterType MEMBER F_FilterType)
    Q_PROPERTY(QStringList Values READ ValuesText WRITE SetValuesText)
    Q_PROPERTY(QLabel* F_Label READ F_Label WRITE SetF_Label)
    Q_PROPERTY(int F_ItemIndex MEMBER F_ItemIndex)
public:
    Q_INVOKABLE explicit TQoFiltreLangCombo(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TDateFilterType F_FilterType = dftEsit;
    // The item that clearing selects (item 0 when not above 0).
    int F_ItemIndex = 0;

    QLabel* F_Label() const { return FLabel.data(); }
    void SetF_Label(QLabel* Value) { FLabel = Value; }
    TStringList& Values() { return FValues; }
    QStringList ValuesText() const { return FValues.ToStringList(); }
    void SetValuesText(const QStringList& Value);

    // The Values entry of the chosen item; empty when none is chosen. Raises the list's index error when
    // Values holds no entry for it.
    Q_INVOKABLE QString GetValue() const;
    // Chooses the item whose Values entry equals Value (letter case ignored); else item DefIndex when it
    // is 0 or more.
    Q_INVOKABLE void SetValue(const QString& Value, int DefIndex);
    // FieldName and the operator part of F_FilterType with Value as stored (" IN(" Value ")", "<" Value,
    // ..., " IS NULL", " IS NOT NULL"; nothing for dftEmpty).
    Q_INVOKABLE QString FiltreKoduBul(const QString& Value, const QString& FieldName) const;

    // " AND " and FiltreKoduBul of the chosen item's value, when the field, the item's text and its value
    // are not blank; never for dftEmpty (it has no comparison).
    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu);
    std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

private:
    QPointer<QLabel> FLabel;
    TStringList FValues;
};

// A date filter on the date edit: Date is a TDateTime, 0 for no date (shown blank), in the short date format
// (dd.mm.yyyy) with a calendar, and the edit's typing rule (Enter and leaving complete a partly typed date). With
// a linked time edit that holds a time it writes the combined time-stamp condition.
class TQoFiltreDateEdit : public TsCustomDateEdit, public TQoFiltreCommon, public IQoFilterService {
    Q_OBJECT
    Q_INTERFACES(IQoFilterService)
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QoFiltreEdit::TDateFilterType F_FilterType MEMBER F_FilterType)
    Q_PROPERTY(TQoFiltreTimeEdit* F_QoFltTimeEdit READ F_QoFltTimeEdit WRITE SetF_QoFltTimeEdit)
    Q_PROPERTY(QoFiltreDate::TFiltreDateType F_FieldType MEMBER F_FieldType)
    Q_PROPERTY(QString F_QoRaporText MEMBER F_QoRaporText)
    Q_PROPERTY(qint16 DatabaseType MEMBER DatabaseType)
public:
    Q_INVOKABLE explicit TQoFiltreDateEdit(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TDateFilterType F_FilterType = dftEsit;
    TFiltreDateType F_FieldType = dtTimeStamp;
    // Not used by the control.
    QString F_QoRaporText;
    // 0 Firebird, 1 SQL Server: the date cut and the time separator.
    qint16 DatabaseType = 0;

    TQoFiltreTimeEdit* F_QoFltTimeEdit() const;
    void SetF_QoFltTimeEdit(TQoFiltreTimeEdit* Value);

    // The condition on the edit's date (dates before 1900 included); nothing for a blank edit. Raises the
    // edit's EConvertError for a text that holds no date (see CheckedDate), so that a list is never shown
    // unfiltered in its place.
    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu);
    std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

private:
    QPointer<TQoFiltreTimeEdit> FTimeEdit;
};

// A number filter: Value 0 means no number. The value is written as SQL number text ("." decimals).
class TQoFiltreCalcEdit : public TJvCalcEdit, public TQoFiltreCommon, public IQoFilterService {
    Q_OBJECT
    Q_INTERFACES(IQoFilterService)
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QoFiltreEdit::TDateFilterType F_FilterType MEMBER F_FilterType)
public:
    Q_INVOKABLE explicit TQoFiltreCalcEdit(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TDateFilterType F_FilterType = dftEsit;

    // The operator of F_FilterType followed by Value ("=", "<", ">", "<>", "<=", ">="); empty for the null
    // and empty tests.
    Q_INVOKABLE QString FiltreKoduBul(const QString& Value) const;

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu);
    std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;
};

// A time filter: Time is 1.0 for no time. With a linked date edit it gives nothing itself (the date edit
// writes the combined condition).
class TQoFiltreTimeEdit : public TQoTimeEdit, public TQoFiltreCommon, public IQoFilterService {
    Q_OBJECT
    Q_INTERFACES(IQoFilterService)
    Q_PROPERTY(QString F_FieldName MEMBER F_FieldName)
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
    Q_PROPERTY(bool F_Customized MEMBER F_Customized)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QoFiltreEdit::TDateFilterType F_FilterType MEMBER F_FilterType)
    Q_PROPERTY(TQoFiltreDateEdit* F_QoFltDateEdit READ F_QoFltDateEdit WRITE SetF_QoFltDateEdit)
    Q_PROPERTY(QoFiltreDate::TFiltreDateType F_FieldType MEMBER F_FieldType)
    Q_PROPERTY(qint16 DatabaseType MEMBER DatabaseType)
    Q_PROPERTY(double Time READ Time WRITE SetTime)
public:
    Q_INVOKABLE explicit TQoFiltreTimeEdit(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TDateFilterType F_FilterType = dftEsit;
    TFiltreDateType F_FieldType = dtTimeStamp;
    qint16 DatabaseType = 0;

    TQoFiltreDateEdit* F_QoFltDateEdit() const { return FDateEdit.data(); }
    void SetF_QoFltDateEdit(TQoFiltreDateEdit* Value) { FDateEdit = Value; }
    // True while the edit holds a time (not 1.0).
    bool HoldsTime() const { return Time() != 1.0; }

    Q_INVOKABLE QString GetFilterCode(const QString& FieldName, const QString& FiltreGrubu);
    std::unique_ptr<TQoFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                              const QString& FilterGroup) override;

private:
    QPointer<TQoFiltreDateEdit> FDateEdit;
};

// A filter whose condition comes from its FilterEvent handler. It has no group of its own: it is asked
// for every group and passes the group to the handler.
class TQoFiltreCustom : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoFiltreCustom(QObject* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // Receives the group and the result (empty at the call) to fill.
    std::function<void(const QString& AFiltreGrubu, QString& AResult)> FilterEvent;

    // What FilterEvent leaves in the result; empty without a handler.
    Q_INVOKABLE QString GetFilterCode(const QString& AFiltreGrubu);
};
