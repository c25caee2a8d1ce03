#pragma once
// Small datasets for the data-access tests: a five-row memory table and a dataset subclass that loads a
// given result the way the SQL datasets do (field definitions, then rows) and records what the base
// asks it to apply.

#include "DataSet.h"
#include "FieldKinds.h"
#include "MemoryDataSet.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dbtest {

// KOD integer, AD string(30), SEHIR string(20), TUTAR float, AKTIF Boolean; five rows.
inline std::unique_ptr<TJvMemoryData> makeCities()
{
    auto t = std::make_unique<TJvMemoryData>();
    t->setObjectName(QStringLiteral("Sehirler"));
    t->FieldDefs().Add(QStringLiteral("KOD"), ftInteger, 0, true);
    t->FieldDefs().Add(QStringLiteral("AD"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("SEHIR"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
    t->FieldDefs().Add(QStringLiteral("AKTIF"), ftBoolean);
    t->Open();
    struct Row {
        int kod;
        const char16_t* ad;
        const char16_t* sehir;
        double tutar;
        bool aktif;
    };
    const Row rows[] = {
        {1, u"Ahmet", u"İstanbul", 12.5, true},
        {2, u"ayşe", u"Izmir", 7.25, false},
        {3, u"Irmak", u"ısparta", 100, true},
        {4, u"ılgın", u"Ankara", 0.5, false},
        {5, u"Zeki", u"istanbul", 33, true},
    };
    for (const Row& r : rows) {
        t->Append();
        t->FieldByName(QStringLiteral("KOD"))->SetAsInteger(r.kod);
        t->FieldByName(QStringLiteral("AD"))->SetAsString(QString::fromUtf16(r.ad));
        t->FieldByName(QStringLiteral("SEHIR"))->SetAsString(QString::fromUtf16(r.sehir));
        t->FieldByName(QStringLiteral("TUTAR"))->SetAsFloat(r.tutar);
        t->FieldByName(QStringLiteral("AKTIF"))->SetAsBoolean(r.aktif);
        t->Post();
    }
    t->First();
    return t;
}

inline int kod(TDataSet& ds)
{
    return ds.FieldByName(QStringLiteral("KOD"))->AsInteger();
}

// Counts the dataset's events into a trace ("BeforePost", "AfterScroll", ...).
struct EventTrace {
    QStringList events;
    void attach(TDataSet& ds)
    {
        auto rec = [this](const char* name) { return [this, name](TDataSet*) { events << QString::fromLatin1(name); }; };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
    }
    int count(const char* name) const { return int(events.count(QString::fromLatin1(name))); }
};

// A dataset over a given result, loaded as a SQL dataset loads its statement's rows. What Post and
// Delete apply goes through the handlers, which may throw like a database would.
class ResultDataSet : public TDataSet {
public:
    struct Column {
        QString name;
        TFieldType type;
        int size;
    };
    using TDataSet::TDataSet;

    std::vector<Column> columns;
    std::vector<QVariantList> rows;
    std::function<void(ResultDataSet&)> applyPost;
    std::function<void(ResultDataSet&)> applyDelete;
    int openCount = 0;
    int refreshCount = 0;

    using TDataSet::StoreFieldValue;

protected:
    void InternalOpen() override
    {
        ++openCount;
        FieldDefs().Clear();
        for (const Column& c : columns)
            FieldDefs().Add(c.name, c.type, c.size);
        load();
    }
    void InternalRefresh() override
    {
        ++refreshCount;
        ClearRecords();
        load();
    }
    void InternalPost() override
    {
        if (applyPost)
            applyPost(*this);
    }
    void InternalDelete() override
    {
        if (applyDelete)
            applyDelete(*this);
    }

private:
    void load()
    {
        ReserveRecords(rows.size());
        for (const auto& r : rows)
            AddLoadedRecord(QVariantList(r));
    }
};

} // namespace dbtest
