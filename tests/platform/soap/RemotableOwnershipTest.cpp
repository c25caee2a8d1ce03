#include "SoapTestSupport.h"

using namespace soaptest;

namespace {

class RemotableOwnership : public ::testing::Test {
protected:
    void SetUp() override
    {
        destructionLog().clear();
        FLiveBefore = TRemotable::LiveCount();
    }
    void TearDown() override { EXPECT_EQ(TRemotable::LiveCount(), FLiveBefore); }

    static Part* newPart(const QString& code)
    {
        auto* p = new Part;
        p->SetCode(code);
        return p;
    }

    qint64 FLiveBefore = 0;
};

} // namespace

TEST_F(RemotableOwnership, FreeingAMessageFreesItsWholeTreeArrayElementsFirst)
{
    auto* order = new Order;
    order->FBuyer = newPart(QStringLiteral("buyer"));
    order->FLines.SetLength(3);
    for (int i = 0; i < 3; ++i) {
        auto* line = new Line;
        line->SetID(QStringLiteral("L%1").arg(i));
        line->SetFirst(newPart(QStringLiteral("L%1a").arg(i)));
        line->SetSecond(newPart(QStringLiteral("L%1b").arg(i)));
        order->FLines[i] = line;
    }
    EXPECT_EQ(TRemotable::LiveCount(), FLiveBefore + 11);
    delete order;
    EXPECT_EQ(destructionLog(),
              QStringList({"Part:L0a", "Part:L0b", "Line:L0", "Part:L1a", "Part:L1b", "Line:L1", "Part:L2a",
                           "Part:L2b", "Line:L2", "Part:buyer", "Order"}));
}

TEST_F(RemotableOwnership, ASetterNeverFreesTheObjectItReplaces)
{
    auto* line = new Line;
    line->SetID(QStringLiteral("L"));
    std::unique_ptr<Part> first(newPart(QStringLiteral("first")));
    line->SetFirst(first.get());
    line->SetFirst(newPart(QStringLiteral("second")));
    delete line;
    EXPECT_EQ(destructionLog(), QStringList({"Part:second", "Line:L"}));
    EXPECT_EQ(first->Code(), QStringLiteral("first")); // still the caller's, and alive
}

TEST_F(RemotableOwnership, HoldersSharingAnArraySeeItsSlotsClearedNotDangling)
{
    auto* a = new Order;
    auto* b = new Order;
    a->FLines.SetLength(2);
    a->FLines[0] = new Line;
    a->FLines[1] = new Line;
    b->FLines = a->FLines; // shared by reference
    EXPECT_TRUE(b->FLines.sharesWith(a->FLines));
    delete a;
    EXPECT_EQ(b->FLines.Length(), 0); // emptied through the shared block
    delete b;                         // nothing left to free twice
    EXPECT_EQ(destructionLog().filter(QStringLiteral("Line:")).size(), 2);
}

TEST_F(RemotableOwnership, LiteralClassesStartWithExactlyTheLiteralOption)
{
    LoginRequest2 request;
    EXPECT_EQ(request.FSerializationOptions, TSerializationOptions({xoLiteralParam}));
    Part part;
    EXPECT_EQ(part.FSerializationOptions, TSerializationOptions());
    EXPECT_FALSE(part.FSerializationOptions.contains(xoLiteralParam));
}

TEST_F(RemotableOwnership, AnObjectPropertyRefusesAnObjectOfAnotherClass)
{
    Line line;
    const soap::PropInfo& first = Line::StaticInfo().props.at(2);
    Amount amount;
    EXPECT_FALSE(first.setObject(&line, &amount));
    EXPECT_EQ(line.First(), nullptr);
}
