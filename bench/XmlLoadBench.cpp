// Loads an XML file of records (by default 50,000 records of 8 fields, about 20 MB) into the program's XML
// document and, for comparison, into QDomDocument (setContent of the same bytes). Each load runs in a child
// process of its own, so that its peak memory (getrusage) belongs to it; the best time of three runs counts.
// The file is written into a temporary folder and removed afterwards.
//
//   bench_xml_load [records]              writes the file, runs both cases, prints times, peaks and ratios
//   bench_xml_load --case NAME FILE       one load in this process (used by the parent)

#include "ChildMeasure.h"
#include "XMLDoc.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Records of eight fields, one field a line, in UTF-8 with Turkish letters.
void writeRecords(const QString& FileName, int Records)
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(FileName));
        std::exit(1);
    }
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kayitlar>\n");
    QByteArray record;
    for (int i = 0; i < Records; ++i) {
        record.clear();
        record += "  <Kayit No=\"" + QByteArray::number(i) + "\">\n";
        record += "    <Kod>STK-" + QByteArray::number(100000 + i) + "</Kod>\n";
        record += "    <Ad>" + QString::fromUtf8("Ürün adı %1 — çeşitli özellikleriyle uzun bir açıklama metni, ğüşıöç İĞÜŞÖÇ ve biraz daha yazı").arg(i).toUtf8() + "</Ad>\n";
        record += "    <Birim>Adet</Birim>\n";
        record += "    <Fiyat>" + QByteArray::number(i * 1.25, 'f', 2) + "</Fiyat>\n";
        record += "    <Kdv>20</Kdv>\n";
        record += "    <Tarih>2024-01-15T10:20:30</Tarih>\n";
        record += "    <Aciklama>" + QByteArray("Depo ") + QByteArray::number(i % 17) +
                  " raf " + QByteArray::number(i % 301) + " &amp; ek bilgi; stok kartina ait serbest metin alani, biraz uzun</Aciklama>\n";
        record += "    <Aktif>" + QByteArray(i % 2 ? "1" : "0") + "</Aktif>\n";
        record += "  </Kayit>\n";
        f.write(record);
    }
    f.write("</Kayitlar>\n");
}

int runCase(const char* Name, const char* FileName)
{
    QFile f(QString::fromLocal8Bit(FileName));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = f.readAll();
    const long startKb = peakKb();
    const auto start = std::chrono::steady_clock::now();
    long elements = 0;
    if (std::strcmp(Name, "document") == 0) {
        TXMLDocument doc;
        doc.LoadFromBytes(bytes);
        elements = doc.DocumentElement()->ChildCount();
    } else if (std::strcmp(Name, "qdom") == 0) {
        QDomDocument doc;
        if (!doc.setContent(bytes))
            return 3;
        elements = doc.documentElement().childNodes().count();
    } else {
        return 2;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "records %ld\n", elements);
    printChildResult(ms, startKb);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return runCase(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString file = dir.filePath("records.xml");
    writeRecords(file, records);
    const QString self = QCoreApplication::applicationFilePath();
    const ChildResult qdom = measureInChildren(self, {"--case", "qdom", file}, 3);
    const ChildResult ours = measureInChildren(self, {"--case", "document", file}, 3);
    std::printf("Loading %.1f MB of XML, %d records x 8 fields\n", QFile(file).size() / 1048576.0, records);
    for (const auto& [name, r] : {std::pair{"QDomDocument", qdom}, std::pair{"TXMLDocument", ours}})
        std::printf("  %-14s %8.0f ms   peak %7.1f MB (%.1f MB above start)\n", name, r.ms, r.peakKb / 1024.0,
                    (r.peakKb - r.startKb) / 1024.0);
    std::printf("  time %.2fx (target <= 2x)   peak memory %.2fx (target <= 2x)\n", ours.ms / qdom.ms,
                double(ours.peakKb) / double(qdom.peakKb));
    return 0;
}
