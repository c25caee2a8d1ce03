#include "FieldKinds.h"
#include "QoMemoryData.h"

#include <gtest/gtest.h>

TEST(QoMemoryData, IsAMemoryTableThatCodeCanTellApartByClass)
{
    TQoMemoryData own;
    TJvMemoryData plain;
    QObject* ownObject = &own;
    QObject* plainObject = &plain;
    EXPECT_NE(qobject_cast<TQoMemoryData*>(ownObject), nullptr);
    EXPECT_NE(qobject_cast<TJvMemoryData*>(ownObject), nullptr);
    EXPECT_EQ(qobject_cast<TQoMemoryData*>(plainObject), nullptr);
    EXPECT_STREQ(ownObject->metaObject()->className(), "TQoMemoryData");

    auto* gun = new TDateField(&own);
    gun->SetFieldName("GUN");
    gun->SetDataSet(&own);
    own.Open();
    for (int day : {3, 1, 2}) {
        own.Append();
        gun->SetAsDateTime(EncodeDate(2024, 5, day));
        own.Post();
    }
    own.SortOnFields("GUN");
    own.First();
    EXPECT_EQ(gun->DisplayText(), QString("01.05.2024"));
    EXPECT_TRUE(own.Locate("GUN", QDate(2024, 5, 3), {}));
    EXPECT_EQ(own.RecNo(), 3);
    own.EmptyTable();
    EXPECT_EQ(own.RecordCount(), 0);
}
