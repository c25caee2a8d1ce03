#include "QoGridGrfRapor.h"

#include "ADQuery.h"
#include "Classes.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "FieldClass.h"
#include "FieldKinds.h"
#include "Forms.h"
#include "IniFiles.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"
#include "QORXDBGrid.h"
#include "QoAdQuery.h"
#include "QoGenelU.h"
#include "QoGrafikU.h"
#include "Exceptions.h"
#include "QoGenelDates.h"
#include "QoGenelGrid.h"
#include "DateUtils.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

// Token n (from 1) of Text split at Separator, trimmed; empty when there are fewer parts.
QString grfToken(const QString& Text, int N, QChar Separator)
{
    const QStringList parts = Text.split(Separator);
    return N >= 1 && N <= parts.size() ? parts.at(N - 1).trimmed() : QString();
}

// The text after the first "." of a field name; the whole name when it has none.
QString grfAlias(const QString& Name)
{
    const qsizetype dot = Name.indexOf(u'.');
    return dot < 0 ? Name : Name.mid(dot + 1);
}

bool grfIsDateField(const TField* Field)
{
    return Field && (qobject_cast<const db::DateTimeFieldBase*>(Field) || qobject_cast<const TDateField*>(Field)) &&
           !qobject_cast<const TTimeField*>(Field);
}

// A field of the same class as Source (a SQL time stamp becomes a date-time field) with its name, size,
// text handler and, for numbers, display format, attached to Table.
TField* grfCopyField(const TField* Source, TDataSet* Table)
{
    TFieldClass cls = db::fieldClassOf(Source);
    if (db::fieldClassInherits(cls, db::fieldClass<TSQLTimeStampField>()))
        cls = db::fieldClass<TDateTimeField>();
    TField* copy = db::createFieldOfClass(cls, Table);
    if (!copy)
        throw Exception(QStringLiteral("Field '%1' cannot be copied").arg(Source->FieldName()));
    copy->SetFieldName(Source->FieldName());
    copy->SetSize(Source->Size());
    copy->OnGetText = Source->OnGetText;
    if (auto* number = qobject_cast<TNumericField*>(copy))
        number->SetDisplayFormat(static_cast<const TNumericField*>(Source)->DisplayFormat());
    if (auto* decimal = qobject_cast<db::DecimalField*>(copy))
        decimal->SetPrecision(static_cast<const db::DecimalField*>(Source)->Precision());
    copy->SetDataSet(Table);
    return copy;
}

// Adds Amount (a value of Source's record) to the total held in Total.
void grfAddValue(TField* Total, const TField* Amount)
{
    if (qobject_cast<db::IntegralField*>(Total))
        Total->SetAsLargeInt(Total->AsLargeInt() + Amount->AsLargeInt());
    else if (qobject_cast<db::DecimalField*>(Total))
    {
        const TBcd a = Total->AsBCD(), b = Amount->AsBCD();
        const int scale = std::max(a.Scale, b.Scale);
        Total->SetAsBCD(TBcd{a.Rescaled(scale).Unscaled + b.Rescaled(scale).Unscaled, scale});
    }
    else
        Total->SetAsFloat(Total->AsFloat() + Amount->AsFloat());
}

void grfAddOne(TField* Total)
{
    if (qobject_cast<db::IntegralField*>(Total) || !qobject_cast<TNumericField*>(Total))
        Total->SetAsLargeInt(Total->AsLargeInt() + 1);
    else
        Total->SetAsFloat(Total->AsFloat() + 1);
}

} // namespace

TQoGridGrfRapor::TQoGridGrfRapor(QObject* AOwner) : QObject(AOwner) {}

TQoGridGrfRapor::~TQoGridGrfRapor()
{
    if (QoGrafikF) {
        try {
            QoGrafikF->CloseEvent();
        } catch (...) {
        }
        delete QoGrafikF.data();
    }
    FDescDs.reset();
}

TQoGenelCmp* TQoGridGrfRapor::genel() const
{
    return QoGenel ? QoGenel : QoGenelVarsayilan;
}

QString TQoGridGrfRapor::translate(const QString& Text) const
{
    TQoGenelCmp* g = genel();
    return g ? g->_(Text) : Text;
}

void TQoGridGrfRapor::SetComponent(TQoGenelCmp* AQoGenel, TDataSet* ADataSet, TQORXDBGrid* AQoGrid,
                                   const QString& AIniFilename)
{
    QoGenel = AQoGenel;
    SourceDS = ADataSet;
    QoGrid = AQoGrid;
    FIniFilename = AIniFilename;
    RaporlarList.clear();
    TMemIniFile ini(FIniFilename);
    TStringList lines;
    ini.ReadSectionValues(QString(), lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString name = lines.Names(i);
        if (name.trimmed().isEmpty() || lines.ValueFromIndex(i).trimmed().isEmpty())
            continue;
        RaporlarList.push_back(TRapor{grfToken(name, 1, u'=')});
    }
}

void TQoGridGrfRapor::RaporStringsYukle(TStringList& AStrings) const
{
    AStrings.BeginUpdate();
    AStrings.Clear();
    for (const TRapor& rapor : RaporlarList)
        AStrings.Add(rapor.RaporAdi);
    AStrings.EndUpdate();
    AStrings.Sort();
}

TField* TQoGridGrfRapor::FindSourceField(const QString& Name) const
{
    if (!SourceDS)
        return nullptr;
    const QString first = grfToken(Name, 1, u'.');
    TField* found = nullptr;
    for (TField* field : SourceDS->Fields())
        if (first == field->FieldName() || Name == field->Origin())
            found = field;
    return found;
}

void TQoGridGrfRapor::IniFileYukle(const QString& ARaporAdi)
{
    RaporAdi = ARaporAdi;
    VerilerList.clear();
    if (!QFile::exists(FIniFilename))
        return;
    TMemIniFile ini(FIniFilename);
    const QStringList items = ini.ReadString(QString(), ARaporAdi, QString()).split(u',');
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        if (grfToken(item, 1, u'=') == QLatin1String("[ANALIZGUN]")) {
            bool ok = false;
            const int type = grfToken(item, 2, u'=').toInt(&ok);
            AnalizTipi = ok ? type : -1;
        } else if (item.trimmed().isEmpty()) {
            continue;
        } else if (i == 0) {
            GroupField.GrupFieldName = grfToken(item, 2, u'=');
            GroupField.SourceField = FindSourceField(GroupField.GrupFieldName);
        } else {
            TVeri veri;
            veri.FieldName = grfToken(item, 1, u'=');
            bool ok = false;
            const int kind = grfToken(item, 2, u'=').toInt(&ok);
            veri.Islem_Turu = ok ? qint16(kind) : qint16(1);
            const int colour = grfToken(item, 3, u'=').toInt(&ok);
            veri.Color = ok ? colour : 255;
            veri.SourceField = FindSourceField(veri.FieldName);
            VerilerList.push_back(veri);
        }
    }
}

void TQoGridGrfRapor::RaporSil(const QString& ARaporAdi)
{
    TMemIniFile ini(FIniFilename);
    ini.DeleteKey(QString(), ARaporAdi);
    ini.UpdateFile();
}

QString TQoGridGrfRapor::FieldTitle(const QString& FieldName) const
{
    if (QoGrid)
        if (TColumn* column = qo::GriddeAlanBulCol(QoGrid, FieldName))
            if (!column->Title()->Caption().trimmed().isEmpty())
                return column->Title()->Caption();
    return translate(FieldName);
}

void TQoGridGrfRapor::Onizleme(const QString& ARaporAdi, int AAnalizTipi, QWidget* AParentControl,
                               const std::vector<TGrfStnList>& AGrfSutunList, const QString& AGrupTitle,
                               TField* AGrupField)
{
    FParentKontrol = AParentControl != nullptr;
    RaporAdi = ARaporAdi;
    QoGenel = SetQoGenel ? SetQoGenel : QoGenelVarsayilan;
    SourceDS = AGrupField ? AGrupField->DataSet() : nullptr;
    AnalizTipi = AAnalizTipi;
    GroupField.GrupFieldName = AGrupField ? AGrupField->FieldName() : QString();
    GroupField.SourceField = AGrupField;
    GroupField.GrupFieldTitle = AGrupTitle;
    FGrfSutunList = AGrfSutunList;
    VerilerList.clear();
    for (const TGrfStnList& item : AGrfSutunList) {
        TVeri veri;
        veri.SourceField = item.Field;
        veri.FieldName = item.Field ? item.Field->FieldName() : QString();
        veri.Islem_Turu = item.Islem_Turu;
        veri.Color = item.Color;
        VerilerList.push_back(veri);
    }
    Onizleme(AParentControl);
}

void TQoGridGrfRapor::Onizleme(QWidget* AParentControl)
{
    FParentKontrol = AParentControl != nullptr;
    TQoGenelCmp* g = genel();
    QWidget* gridForm = QoGrid ? static_cast<QWidget*>(ui::GetParentForm(QoGrid)) : nullptr;
    try {
        if ((!SourceDS || SourceDS->IsEmpty()) && !FParentKontrol) {
            if (g)
                g->MesajBilgi(translate(QStringLiteral("Listelenmiş kayıt bulunamadı.")), 0);
            return;
        }
        if (!FParentKontrol && QoGrid && g)
            g->FFormFiltreBasla(gridForm, nullptr);
        if (!QoGrafikF) {
            QoGrafikF = ui::CreateForm<TQoGrafikF>(this);
            if (g)
                g->ControlDilYukle(QoGrafikF);
        }
        QoGrafikF->FooterShow = FooterShow;

        // The series in the order of their titles.
        TStringList order;
        for (std::size_t i = 0; i < VerilerList.size(); ++i) {
            const TVeri& veri = VerilerList[i];
            order.Add(QStringLiteral("%1=%2")
                          .arg(FieldTitle(veri.SourceField ? veri.SourceField->FieldName() : veri.FieldName))
                          .arg(i));
        }
        order.Sort();
        Values.clear();
        Titles.clear();
        VFormats.clear();
        AColor.clear();
        for (int k = 0; k < order.Count(); ++k) {
            const TVeri& veri = VerilerList[std::size_t(order.ValueFromIndex(k).toInt())];
            QString title = order.Names(k);
            for (const TGrfStnList& item : FGrfSutunList)
                if (item.Field && item.Field == veri.SourceField)
                    title = item.Title;
            Values << grfAlias(veri.FieldName);
            Titles << title;
            VFormats << QString();
            AColor.push_back(veri.Color);
        }

        if (!FParentKontrol) {
            QoGrafikF->SetWindowState(wsMaximized);
            if (QoGrid)
                QoGrafikF->StorageKontrolAyarla(RaporAdi, QoGrid);
            Filtrele();
            if (GrfShowing && g)
                g->FFormFiltreBitir(gridForm, nullptr);
            if (GrfShowing)
                QoGrafikF->ShowModal();
        }
        if (OnAfterGrfForm)
            OnAfterGrfForm(QoGrafikF);
        if (FParentKontrol) {
            QoGrafikF->ParentKontrolAyarla(AParentControl);
            QoGrafikF->MoveMainPanelTo(AParentControl);
        } else {
            delete QoGrafikF.data();
            FDescDs.reset();
            if (GrfShowing && g)
                g->FFormFiltreBitir(gridForm, nullptr);
        }
    } catch (const std::exception&) {
        if (!FParentKontrol) {
            if (g)
                g->FFormFiltreBitir(gridForm, nullptr);
            delete QoGrafikF.data();
            FDescDs.reset();
        }
        if (GrfShowing && g)
            g->MesajBilgi(translate(QStringLiteral("Programda bir hatayla karşılaşıldı!..")), 0);
    }
}

bool TQoGridGrfRapor::IsColumnName(const QString& Name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(?:[\p{L}\p{N}_$]+|"[^"]+")\.)?(?:[\p{L}\p{N}_$]+|"[^"]+")$)"));
    return pattern.match(Name).hasMatch();
}

QString TQoGridGrfRapor::GroupedSelectText(bool SqlServer, int AnalizTipi, const QString& G, const QString& A,
                                           const QString& S, const QString& F)
{
    const QString type = QString::number(AnalizTipi);
    if (AnalizTipi >= 0 && AnalizTipi <= 5) {
        const QString period = SqlServer ? QStringLiteral("ANALIZGUNBUL(") + type + u',' + QStringLiteral("COALESCE(") +
                                               G + QStringLiteral(",0))")
                                         : QStringLiteral("ANALIZGUNBUL(") + type + u',' + G + u')';
        return QStringLiteral("SELECT ") + period + (SqlServer ? QStringLiteral(" As ") : QStringLiteral(" AS ")) + A +
               QStringLiteral(", ") + S + QStringLiteral(" FROM ") + F + QStringLiteral(" GROUP BY ") + period;
    }
    if (AnalizTipi == 6 || AnalizTipi == 7) {
        // The group column is named GRUPFIELD, as the result table's; weekdays count 1 Monday to 7 Sunday.
        QString part;
        if (AnalizTipi == 6)
            part = SqlServer ? QStringLiteral("DATEPART(HOUR, ") + G + u')'
                             : QStringLiteral("EXTRACT(HOUR FROM ") + G + u')';
        else
            part = SqlServer ? QStringLiteral("(DATEPART(WEEKDAY, ") + G + QStringLiteral(") + @@DATEFIRST - 2) % 7 + 1")
                             : QStringLiteral("MOD(EXTRACT(WEEKDAY FROM ") + G + QStringLiteral(") + 6, 7) + 1");
        return QStringLiteral("SELECT ") + part + QStringLiteral(" AS GRUPFIELD, ") + S + QStringLiteral(" FROM ") + F +
               QStringLiteral(" GROUP BY ") + part;
    }
    return QStringLiteral("SELECT ") + G + QStringLiteral(", ") + S + QStringLiteral(" FROM ") + F +
           QStringLiteral(" GROUP BY ") + G;
}

std::unique_ptr<TDataSet> TQoGridGrfRapor::OpenGroupedQuery()
{
    auto* source = qobject_cast<TADQuery*>(SourceDS);
    TQoGenelCmp* g = genel();
    if (!source || !g || !source->Connection())
        return nullptr;
    // Names from the report file reach the statement only as plain column names.
    if (!IsColumnName(GroupField.GrupFieldName))
        return nullptr;
    QStringList select;
    for (const TVeri& veri : VerilerList) {
        if (!IsColumnName(veri.FieldName))
            return nullptr;
        select << QStringLiteral("%1(%2) %3")
                      .arg(veri.Islem_Turu == 1 ? QStringLiteral("SUM") : QStringLiteral("COUNT"), veri.FieldName,
                           grfAlias(veri.FieldName));
    }
    try {
        std::unique_ptr<TQoAdQuery> query = g->QueryCreate(source->Connection(), QString(), false);
        if (source->Transaction())
            query->SetTransaction(source->Transaction());
        TStringList lines;
        lines.SetText(source->SQL().Text());
        const QString base = g->QueryMathAyarlaBase(lines);
        const qsizetype from = base.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
        if (from < 0)
            return nullptr;
        QString sql = GroupedSelectText(g->DatabaseType() == TQoGenelCmp::dbtSQLServer, AnalizTipi,
                                        GroupField.GrupFieldName, grfAlias(GroupField.GrupFieldName),
                                        select.join(u','), base.mid(from + 6));
        if (auto* qoQuery = qobject_cast<TQoAdQuery*>(source)) {
            const TStringList& aliases = qoQuery->AliasList();
            for (int i = 0; i < aliases.Count(); ++i)
                if (!aliases.Names(i).isEmpty())
                    sql.replace(aliases.Names(i) + u'.', aliases.ValueFromIndex(i) + u'.');
        }
        LastGroupedSql = sql;
        query->SQL().SetText(sql);
        query->Open();
        GroupedInDatabase = true;
        return query;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TQoGridGrfRapor::CreateResultTable(TDataSet* Grouped)
{
    FDescDs = std::make_unique<TJvMemoryData>();
    TJvMemoryData* table = FDescDs.get();
    if (AnalizTipi == 6 || AnalizTipi == 7) {
        auto* field = new TIntegerField(table);
        field->SetFieldName(QStringLiteral("GRUPFIELD"));
        field->SetDisplayLabel(translate(QStringLiteral("Gruplama")));
        field->SetDataSet(table);
        GroupField.DescField = field;
    } else if (AnalizTipi == -1) {
        GroupField.DescField = grfCopyField(GroupField.SourceField, table);
    } else {
        TField* source = Grouped->FindField(grfAlias(GroupField.GrupFieldName));
        if (!source)
            source = GroupField.SourceField;
        GroupField.DescField = grfCopyField(source, table);
    }
    for (TVeri& veri : VerilerList)
        veri.DescField = grfCopyField(veri.SourceField, table);
    table->Open();
}

void TQoGridGrfRapor::FillFromQuery(TDataSet* Grouped)
{
    Grouped->First();
    while (!Grouped->Eof()) {
        FDescDs->Append();
        for (TField* field : FDescDs->Fields())
            if (TField* source = Grouped->FindField(field->FieldName()))
                field->SetValue(source->Value());
        FDescDs->Post();
        Grouped->Next();
    }
}

void TQoGridGrfRapor::FillInMemory()
{
    TDataSet* ds = SourceDS;
    TQoGenelCmp* g = genel();
    QWidget* gridForm = QoGrid ? static_cast<QWidget*>(ui::GetParentForm(QoGrid)) : nullptr;
    const TDataSetNotifyEvent afterScroll = ds->AfterScroll;
    ds->AfterScroll = nullptr;
    ui::DataSetWalk walk(ds);
    // Back on the user's record, then the handler; the walk's end turns the controls on.
    struct Restore {
        TDataSet* Ds;
        TDataSetNotifyEvent AfterScroll;
        ui::DataSetWalk& Walk;
        ~Restore()
        {
            Walk.GoBack();
            Ds->AfterScroll = AfterScroll;
        }
    } restore{ds, afterScroll, walk};
    ds->Last();
    ds->First();

    TField* group = GroupField.SourceField;
    const bool dateGroup = grfIsDateField(group);
    const int total = ds->RecordCount();
    // The row of each group, found by its value (or its period's text).
    QHash<QString, int> rows;
    int done = 0;
    while (!ds->Eof()) {
        QVariant value;
        QString key;
        if (group->IsNull()) {
            key = QStringLiteral("\x01null");
        } else if (AnalizTipi == 6 || AnalizTipi == 7) {
            const QDateTime moment = DateTimeToQDateTime(group->AsDateTime());
            value = AnalizTipi == 6 ? moment.time().hour() : moment.date().dayOfWeek();
            key = value.toString();
        } else if (dateGroup) {
            const TDateTime day = std::floor(group->AsDateTime());
            value = day;
            if (AnalizTipi >= 0 && AnalizTipi <= 5) {
                TDateTime closing = 0;
                key = qo::AnalizGunBul(AnalizTipi, day, closing);
            } else {
                key = QString::number(day, 'f', 0);
            }
        } else {
            value = group->Value();
            key = value.toString();
        }
        const auto found = rows.constFind(key);
        if (found != rows.constEnd()) {
            FDescDs->SetRecNo(*found);
            FDescDs->Edit();
        } else {
            FDescDs->Append();
        }
        try {
            if (value.isNull())
                GroupField.DescField->Clear();
            else if (dateGroup && AnalizTipi < 6)
                GroupField.DescField->SetAsDateTime(value.toDouble());
            else
                GroupField.DescField->SetValue(value);
        } catch (const std::exception&) {
        }
        for (TVeri& veri : VerilerList) {
            if (veri.Islem_Turu == 1) {
                if (!veri.SourceField->IsNull())
                    grfAddValue(veri.DescField, veri.SourceField);
            } else {
                grfAddOne(veri.DescField);
            }
        }
        FDescDs->Post();
        if (found == rows.constEnd())
            rows.insert(key, FDescDs->RecNo());
        ++done;
        if (g && g->K_FiltreForm && !FParentKontrol)
            g->FFormFiltreBasla(gridForm, nullptr,
                                translate(QStringLiteral("Lütfen Bekleyiniz...")) + QStringLiteral("\r\n\r\n%") +
                                    QString::number(qint64(std::nearbyint(done * 100.0 / std::max(1, total)))));
        QCoreApplication::processEvents();
        ds->Next();
    }
}

QString TQoGridGrfRapor::GroupText(const TField* Field) const
{
    if (Field->IsNull())
        return {};
    if (AnalizTipi >= 0 && AnalizTipi <= 5) {
        if (grfIsDateField(Field)) {
            TDateTime closing = 0;
            TQoGenelCmp* g = genel();
            const TDateTime day = std::floor(Field->AsDateTime());
            return g ? g->AnalizGunBul(AnalizTipi, day, closing) : qo::AnalizGunBul(AnalizTipi, day, closing);
        }
        TQoGenelCmp* g = genel();
        return g ? g->AnalizGunBulDB(Field->AsString()) : qo::AnalizGunBulDB(Field->AsString());
    }
    if (AnalizTipi == 6) {
        const int hour =
            grfIsDateField(Field) ? DateTimeToQDateTime(Field->AsDateTime()).time().hour() : Field->AsInteger();
        return QTime(hour, 0, 0).toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") +
               QTime(hour, 59, 59).toString(QStringLiteral("hh:mm"));
    }
    if (AnalizTipi == 7) {
        static const char* const mondayFirst[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe",
                                                  "Cuma",      "Cumartesi", "Pazar"};
        const int day = Field->AsInteger();
        int index = -1; // into mondayFirst
        if (qobject_cast<const db::IntegralField*>(Field))
            index = day - 1;
        else if (genel() && genel()->DatabaseType() == TQoGenelCmp::dbtSQLServer)
            index = (day + 5) % 7; // 1 Sunday ... 7 Saturday
        else
            index = (day + 6) % 7; // 0 Sunday ... 6 Saturday
        if (index < 0 || index > 6)
            return {};
        return translate(QString::fromUtf8(mondayFirst[index]));
    }
    return Field->AsString();
}

void TQoGridGrfRapor::Filtrele()
{
    FDescDs.reset();
    LastGroupedSql.clear();
    GroupedInDatabase = false;
    if (!SourceDS || !GroupField.SourceField)
        throw Exception(QStringLiteral("The group field '%1' is not in the dataset").arg(GroupField.GrupFieldName));
    for (const TVeri& veri : VerilerList)
        if (!veri.SourceField)
            throw Exception(QStringLiteral("The field '%1' is not in the dataset").arg(veri.FieldName));

    std::unique_ptr<TDataSet> grouped = OpenGroupedQuery();
    CreateResultTable(grouped ? grouped.get() : SourceDS);
    if (grouped) {
        FillFromQuery(grouped.get());
        grouped.reset();
    } else {
        FillInMemory();
    }
    if (AnalizTipi >= 0 && AnalizTipi <= 7)
        GroupField.DescField->OnGetText = [this](TField* Sender, QString& Text, bool) { Text = GroupText(Sender); };
    if (AnalizTipi == 6 || AnalizTipi == 7 || Sort)
        FDescDs->SortOnFields(GroupField.DescField->FieldName(), true);
    FDescDs->First();

    // The result table names its columns after the source fields: the chart reads them by those names.
    QStringList values = Values;
    for (int k = 0; k < values.size(); ++k)
        if (!FDescDs->FindField(values[k]))
            for (const TVeri& veri : VerilerList)
                if (grfAlias(veri.FieldName) == values[k])
                    values[k] = veri.DescField->FieldName();
    if (!QoGrafikF)
        return;
    QoGrafikF->GrafikAyarla(FDescDs.get(), GroupField.DescField->FieldName(), RaporAdi, AColor, VFormats, Titles,
                            values);
    TQORXDBGrid* grid = QoGrafikF->QORXDBGrid1;
    const auto caption = [grid](const QString& FieldName, const QString& Title) {
        if (TColumn* column = qo::GriddeAlanBulCol(grid, FieldName))
            column->Title()->SetCaption(Title);
    };
    for (int k = 0; k < values.size(); ++k)
        caption(values[k], Titles.value(k));
    for (const TGrfStnList& item : FGrfSutunList)
        if (item.Field)
            caption(item.Field->FieldName(), item.Title);
    caption(GroupField.DescField->FieldName(), GroupField.GrupFieldTitle.trimmed().isEmpty()
                                                   ? FieldTitle(GroupField.GrupFieldName)
                                                   : GroupField.GrupFieldTitle);
}
