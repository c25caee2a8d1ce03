// Uses the spreadsheet file library, so that the linker keeps what the library pulls in.
#include "VirtualDataTable.h"
#include "XLSBase.h"

#include <cstdio>

int main()
{
    TVirtualDataTable table;
    table.AddItem(QByteArrayLiteral("entry"));
    std::printf("%d %04x\n", table.Count(), XLSPasswordHash(QStringLiteral("abc")));
    return table.FindItem(QByteArrayLiteral("entry")) == 0 ? 0 : 1;
}
