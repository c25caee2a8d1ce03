#include "DataSetFixtures.h"

#include <gtest/gtest.h>

namespace {

// A one-record memory table with one field of each kind under test, in edit state.
struct FieldTable {
    TJvMemoryData table;
    template <typename F>
    F* add(const QString& name, int size = 0)
    {
        auto* f = new F(&table);
        f->SetFieldName(name);
        if (size)
            f->SetSize(size);
        f->SetDataSet(&table);
        return f;
    }
    void open()
    {
        table.Open();
        table.Append();
    }
};

QString errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(Field, TextsFollowTheTurkishFormatSettingsAndFormats)
{
    FieldTable t;
    auto* f = t.add<TFloatField>("F");
    auto* i = t.add<TIntegerField>("I");
    auto* d = t.add<TDateField>("D");
    auto* dt = t.add<TDateTimeField>("DT");
    auto* c = t.add<TCurrencyField>("C");
    t.open();
    f->SetAsFloat(12.5);
    EXPECT_EQ(f->DisplayText(), QString("12,5"));
    EXPECT_EQ(f->AsString(), QString("12,5"));
    f->SetAsFloat(1234.5);
    f->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(f->DisplayText(), QString("1.234,50"));
    EXPECT_EQ(f->Text(), QString("1.234,50")); // the display format edits too while EditFormat is empty
    f->SetEditFormat("0.00");
    EXPECT_EQ(f->Text(), QString("1234,50"));
    EXPECT_EQ(f->AsString(), QString("1234,5"));
    i->SetAsInteger(7);
    i->SetDisplayFormat("000");
    EXPECT_EQ(i->DisplayText(), QString("007"));
    c->SetAsFloat(3);
    EXPECT_EQ(c->DisplayText(), QString("3,00 TL"));
    d->SetAsDateTime(EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
    EXPECT_EQ(d->DisplayText(), QString("05.03.2024"));
    d->SetDisplayFormat("dd mmmm yyyy");
    EXPECT_EQ(d->DisplayText(), QString("05 Mart 2024"));
    EXPECT_EQ(d->AsString(), QString("05.03.2024"));
    dt->SetAsString("05.03.2024 10:30:00");
    EXPECT_EQ(dt->AsDateTime(), EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
    EXPECT_EQ(dt->DisplayText(), QString("05.03.2024 10:30:00"));
    EXPECT_EQ(dt->Value().metaType().id(), QMetaType::QDateTime);
    f->Clear();
    EXPECT_EQ(f->DisplayText(), QString());
    EXPECT_TRUE(f->IsNull());
}

TEST(Field, OnGetTextChangesTheShownTextOnly)
{
    FieldTable t;
    auto* ad = t.add<TStringField>("AD");
    t.open();
    ad->SetAsString("ali");
    QList<bool> flags;
    ad->OnGetText = [&](TField* Sender, QString& Text, bool DisplayText) {
        flags << DisplayText;
        Text = QStringLiteral("<") + Sender->AsString() + QStringLiteral(">");
    };
    EXPECT_EQ(ad->DisplayText(), QString("<ali>"));
    EXPECT_EQ(ad->Text(), QString("<ali>"));
    EXPECT_EQ(flags, QList<bool>({true, false}));
    EXPECT_EQ(ad->AsString(), QString("ali"));
    EXPECT_EQ(ad->Value().toString(), QString("ali"));

    ad->OnSetText = [](TField* Sender, const QString& Text) { Sender->SetAsString(Text.trimmed()); };
    ad->SetText("  veli ");
    EXPECT_EQ(ad->AsString(), QString("veli"));
}

TEST(Field, BooleanDisplayValuesShowAndParseTheirTexts)
{
    FieldTable t;
    auto* b = t.add<TBooleanField>("AKTIF");
    t.open();
    b->SetDisplayValues("Evet;");
    b->SetAsBoolean(true);
    EXPECT_EQ(b->DisplayText(), QString("Evet"));
    b->SetAsBoolean(false);
    EXPECT_EQ(b->DisplayText(), QString(""));
    b->SetAsString("ev");
    EXPECT_TRUE(b->AsBoolean());
    b->SetAsString("");
    EXPECT_FALSE(b->AsBoolean()); // the empty text is the false text
    EXPECT_FALSE(b->IsNull());
    b->SetDisplayValues("");
    b->SetAsBoolean(true);
    EXPECT_EQ(b->DisplayText(), QString("True"));
    b->SetAsString("f");
    EXPECT_FALSE(b->AsBoolean());
    EXPECT_EQ(errorOf([&] { b->SetAsString("belki"); }), QString("'belki' is not a valid boolean value for field 'AKTIF'"));
}

TEST(Field, BadValuesRaiseTheOriginalMessages)
{
    FieldTable t;
    auto* i = t.add<TIntegerField>("KOD");
    auto* s = t.add<TSmallintField>("KISA");
    auto* f = t.add<TFloatField>("TUTAR");
    auto* d = t.add<TDateField>("GUN");
    auto* str = t.add<TStringField>("AD", 10);
    t.open();
    EXPECT_EQ(errorOf([&] { i->SetAsString("12a"); }), QString("'12a' is not a valid integer value for field 'KOD'"));
    EXPECT_EQ(errorOf([&] { s->SetAsInteger(40000); }),
              QString("40000 is not a valid value for field 'KISA'. The allowed range is -32768 to 32767"));
    EXPECT_EQ(errorOf([&] { f->SetAsString("12.5"); }), QString("'12.5' is not a valid floating point value for field 'TUTAR'"));
    EXPECT_EQ(errorOf([&] { d->SetAsString("31.02.2024"); }), QString("'31.02.2024' is not a valid date and time for field 'GUN'"));
    str->SetAsString("abc");
    EXPECT_EQ(errorOf([&] { (void)str->AsInteger(); }), QString("'abc' is not a valid integer value for field 'AD'"));
    i->SetAsString("");
    EXPECT_TRUE(i->IsNull());
    i->SetAsString(" 42");
    EXPECT_EQ(i->AsInteger(), 42);
    i->SetAsFloat(2.5);
    EXPECT_EQ(i->AsInteger(), 2); // rounded half to even, as the runtime's Round
    f->SetAsString("1,5");
    EXPECT_EQ(f->AsFloat(), 1.5);
}

TEST(Field, DecimalTextFollowsTheFormatSettingsAsFloatTextDoes)
{
    const TFormatSettings saved = FormatSettings;
    // nullptr: refused, as a float field refuses a text it cannot read.
    const struct {
        TFormatSettings settings;
        const char* text;
        const char* value;
    } cases[] = {
        {TFormatSettings::Turkish(), "1.234", "1234"},
        {TFormatSettings::Turkish(), "1.234,5", "1234,5"},
        {TFormatSettings::Turkish(), "-1.234.567,89", "-1234567,89"},
        {TFormatSettings::Turkish(), "1234,5", "1234,5"},
        {TFormatSettings::Turkish(), " 0,5 ", "0,5"},
        {TFormatSettings::Turkish(), "12.5", nullptr},
        {TFormatSettings::Turkish(), "1,234.5", nullptr},
        {TFormatSettings::Turkish(), "1.23", nullptr},
        {TFormatSettings::Turkish(), "1,2,3", nullptr},
        {TFormatSettings::Invariant(), "1.234", "1.234"},
        {TFormatSettings::Invariant(), "1,234.5", "1234.5"},
        {TFormatSettings::Invariant(), "1,5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FormatSettings = c.settings;
        FieldTable t;
        auto* b = t.add<TBCDField>("TUTAR", 4);
        auto* f = t.add<TFMTBCDField>("ORAN", 4);
        t.open();
        for (TField* field : {static_cast<TField*>(b), static_cast<TField*>(f)}) {
            if (c.value) {
                field->SetAsString(QString::fromUtf8(c.text));
                EXPECT_EQ(field->AsString(), QString::fromUtf8(c.value));
            } else {
                EXPECT_EQ(errorOf([&] { field->SetAsString(QString::fromUtf8(c.text)); }),
                          QString("'%1' is not a valid floating point value for field '%2'")
                              .arg(QString::fromUtf8(c.text), field->FieldName()));
                EXPECT_TRUE(field->IsNull());
            }
        }
    }
    FormatSettings = saved;
}

TEST(Field, DecimalFieldsKeepExactValues)
{
    FieldTable t;
    auto* b = t.add<TBCDField>("TUTAR", 2);
    t.open();
    b->SetAsString("12,345");
    EXPECT_EQ(b->AsBCD(), (TBcd{1235, 2}));
    EXPECT_EQ(b->AsString(), QString("12,35"));
    b->SetAsBCD(TBcd{1000000000000001LL, 2});
    EXPECT_EQ(b->AsBCD().Unscaled, 1000000000000001LL);
    EXPECT_EQ(b->AsString(), QString("10000000000000,01"));
    b->SetAsFloat(0.1);
    EXPECT_EQ(b->AsBCD(), (TBcd{10, 2}));
    b->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(b->DisplayText(), QString("0,10"));
    EXPECT_EQ(b->Value().value<TBcd>(), (TBcd{10, 2}));
}

TEST(Field, BlobKindsShowTheirClassAndKeepTheirContent)
{
    FieldTable t;
    auto* m = t.add<TMemoField>("NOT");
    auto* b = t.add<TBlobField>("RESIM");
    t.open();
    EXPECT_EQ(m->DisplayText(), QString("(Memo)"));
    m->SetAsString("çok satırlı\r\nmetin");
    EXPECT_EQ(m->DisplayText(), QString("(MEMO)"));
    EXPECT_EQ(m->AsString(), QString("çok satırlı\r\nmetin"));
    EXPECT_EQ(m->Text(), m->AsString());
    EXPECT_TRUE(m->IsBlob());
    b->SetAsBytes(QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(b->AsBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(b->DisplayText(), QString("(BLOB)"));
}

// A binary field of a memory table keeps a byte per character of a text it is given, and refuses a character
// beyond U+00FF, naming the field, instead of storing '?'; UnstorableCharacter finds it beforehand.
TEST(Field, ABinaryFieldRefusesTextItCannotHoldByteForCharacter)
{
    FieldTable t;
    auto* bytes = t.add<TVarBytesField>("BAYTLAR", 10);
    auto* blob = t.add<TBlobField>("RESIM");
    t.open();
    for (TField* f : {static_cast<TField*>(bytes), static_cast<TField*>(blob)}) {
        f->SetAsString(QStringLiteral("çé\u00ff"));
        EXPECT_EQ(f->AsBytes(), QByteArray("\xe7\xe9\xff"));
        EXPECT_EQ(f->AsString(), QStringLiteral("çé\u00ff"));
        EXPECT_EQ(t.table.UnstorableCharacter(f, QStringLiteral("ağ😀")), QStringLiteral("ğ"));
        EXPECT_EQ(errorOf([&] { f->SetAsString(QStringLiteral("a😀")); }),
                  QStringLiteral("\"%1\" alanındaki \"😀\" karakteri veritabanına kaydedilemez.").arg(f->FieldName()));
        EXPECT_EQ(f->AsString(), QStringLiteral("çé\u00ff"));
    }
}

TEST(Field, WritesNeedEditStateAndAWritableField)
{
    FieldTable t;
    auto* ad = t.add<TStringField>("AD");
    auto* kod = t.add<TIntegerField>("KOD");
    t.open();
    t.table.Post();
    EXPECT_EQ(errorOf([&] { ad->SetAsString("x"); }), QString("Dataset not in edit or insert mode"));
    kod->SetReadOnly(true);
    t.table.Edit();
    EXPECT_EQ(errorOf([&] { kod->SetAsInteger(1); }), QString("Field 'KOD' cannot be modified"));
    EXPECT_FALSE(kod->CanModify());
    EXPECT_TRUE(ad->CanModify());
}

TEST(Field, ValidateCanRejectAValueAndChangeFollowsEachWrite)
{
    FieldTable t;
    auto* kod = t.add<TIntegerField>("KOD");
    t.open();
    kod->SetAsInteger(5);
    int changes = 0;
    kod->OnChange = [&](TField*) { ++changes; };
    kod->OnValidate = [](TField* Sender) {
        if (Sender->AsInteger() < 0)
            throw EDatabaseError("Eksi olamaz");
    };
    EXPECT_THROW(kod->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(kod->AsInteger(), 5);
    EXPECT_EQ(changes, 0);
    kod->SetAsInteger(6);
    EXPECT_EQ(changes, 1);
}

TEST(Field, OldValueDependsOnTheState)
{
    auto t = dbtest::makeCities();
    TField* ad = t->FieldByName("AD");
    EXPECT_EQ(ad->OldValue().toString(), QString("Ahmet"));
    t->Edit();
    ad->SetAsString("Mehmet");
    EXPECT_EQ(ad->OldValue().toString(), QString("Ahmet"));
    EXPECT_EQ(ad->AsString(), QString("Mehmet"));
    t->Post();
    EXPECT_EQ(ad->OldValue().toString(), QString("Mehmet"));
    t->Append();
    ad->SetAsString("Yeni");
    EXPECT_FALSE(ad->OldValue().isValid());
    t->Cancel();
}

TEST(Field, RequiredFieldsStopThePost)
{
    auto t = dbtest::makeCities();
    t->Append();
    t->FieldByName("AD")->SetAsString("Kodsuz");
    EXPECT_EQ(errorOf([&] { t->Post(); }), QString("Field 'KOD' must have a value"));
    EXPECT_EQ(t->State(), dsInsert);
    t->FieldByName("KOD")->SetAsInteger(6);
    t->Post();
    EXPECT_EQ(t->RecordCount(), 6);
}

TEST(Field, NamesAndTypesKeepTheRuntimeOrder)
{
    EXPECT_EQ(int(ftString), 1);
    EXPECT_EQ(int(ftBoolean), 5);
    EXPECT_EQ(int(ftMemo), 16);
    EXPECT_EQ(int(ftWideString), 24);
    EXPECT_EQ(int(ftLargeint), 25);
    EXPECT_EQ(int(ftTimeStamp), 36);
    EXPECT_EQ(int(ftFMTBcd), 37);
    EXPECT_EQ(int(ftWideMemo), 39);
    EXPECT_EQ(db::fieldTypeName(ftWideMemo), QString("WideMemo"));
    auto t = dbtest::makeCities();
    EXPECT_EQ(t->FieldByName("sehir"), t->FieldByName("SEHIR"));
    EXPECT_EQ(t->FindField("YOK"), nullptr);
    try {
        t->FieldByName("YOK");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QString("Sehirler: Field 'YOK' not found"));
    }
    EXPECT_NE(qobject_cast<TStringField*>(t->FieldByName("AD")), nullptr);
    EXPECT_NE(qobject_cast<TBooleanField*>(t->FieldByName("AKTIF")), nullptr);
}

// A text longer than a string field is cut to its size in characters, as the database counts them (a surrogate
// pair is one), never between the halves of a pair.
TEST(Field, AStringFieldCutsALongTextToItsSizeInCharacters)
{
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {QStringLiteral("abcdefgh"), QStringLiteral("abcde")},
        {QStringLiteral("abcd😀fg"), QStringLiteral("abcd😀")},
        {QStringLiteral("😀😀😀😀😀😀"), QStringLiteral("😀😀😀😀😀")}, // ten units, five characters
        {QStringLiteral("ab😀"), QStringLiteral("ab😀")},
        {QStringLiteral("abcd\xD83Dxyz"), QStringLiteral("abcd\xD83D")}, // a lone half counts as one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FieldTable t;
        auto* s = t.add<TStringField>("S", 5);
        auto* w = t.add<TWideStringField>("W", 5);
        t.open();
        s->SetAsString(c.text);
        w->SetAsString(c.text);
        EXPECT_EQ(s->AsString(), c.kept);
        EXPECT_EQ(w->AsString(), c.kept);
    }
}
