#include "QORTDesigner.h"

#include "AtomicFile.h"
#include "ComponentOwners.h"
#include "Exceptions.h"
#include "Forms.h"
#include "IniFiles.h"
#include "PageControl.h"
#include "TypInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QtEndian>

namespace {

TQoRTDesigner* gGlobalRTDesigner = nullptr;

constexpr int kRfdRecordSize = 12;

// Visible as the layout files count it: a tab sheet by its tab, another control unless explicitly hidden.
bool rfdVisible(const QWidget* Control)
{
    if (auto* sheet = qobject_cast<const TsTabSheet*>(Control))
        return sheet->TabVisible();
    return !Control->isHidden();
}

void rfdSetVisible(QWidget* Control, bool Visible)
{
    if (auto* sheet = qobject_cast<TsTabSheet*>(Control))
        sheet->SetTabVisible(Visible);
    else
        Control->setVisible(Visible);
}

// The controls among Form's components, in component order (frames' controls included).
QList<QWidget*> rfdControls(QWidget* Form)
{
    QList<QWidget*> controls;
    for (QObject* c : ui::components(Form)) {
        if (auto* w = qobject_cast<QWidget*>(c))
            controls.append(w);
        if (qobject_cast<TFrame*>(c))
            for (QObject* inner : ui::components(c))
                if (auto* w = qobject_cast<QWidget*>(inner))
                    controls.append(w);
    }
    return controls;
}

// A control's parent as the files see it: its nearest parent that is one of the form's controls, else the form.
QWidget* rfdParent(QWidget* Control, QWidget* Form, const QList<QWidget*>& Controls)
{
    for (QWidget* p = Control->parentWidget(); p; p = p->parentWidget())
        if (p == Form || Controls.contains(p))
            return p;
    return Form;
}

} // namespace

TQoRTDesigner::TQoRTDesigner(QObject* AOwner) : QObject(AOwner)
{
    if (!gGlobalRTDesigner) {
        gGlobalRTDesigner = this;
        qo::SetFormLayoutService(this);
    }
}

TQoRTDesigner::~TQoRTDesigner()
{
    if (gGlobalRTDesigner == this) {
        gGlobalRTDesigner = nullptr;
        if (qo::FormLayoutService() == this)
            qo::SetFormLayoutService(nullptr);
    }
}

TQoRTDesigner* TQoRTDesigner::Global()
{
    return gGlobalRTDesigner;
}

QString TQoRTDesigner::GetTanim() const
{
    return QStringLiteral("TQoRTDesigner: formların çalışma anında değiştirilen yerleşimlerini uygular");
}

QList<QWidget*> TQoRTDesigner::HideList() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : FHideList)
        if (w)
            list.append(w);
    return list;
}

void TQoRTDesigner::SetHiddenListBox(QListWidget* Value)
{
    FHiddenList = Value;
}

void TQoRTDesigner::checkIniDizini() const
{
    if (FIniDizini.trimmed().isEmpty())
        throw EAssertionFailed(QStringLiteral("Not assigned IniDizini"));
}

QString TQoRTDesigner::FileStem(const QWidget* Form)
{
    checkIniDizini();
    QString folder = FIniDizini;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    folder += QStringLiteral("FormDesign/");
    QDir().mkpath(folder);
    QString stem = QString::fromLatin1(Form->metaObject()->className());
    if (ui::IsPublishedProp(Form, QStringLiteral("FormDurumKodu")))
        stem += u'_' + QString::number(ui::GetPropValue(Form, QStringLiteral("FormDurumKodu")).toInt());
    return folder + stem;
}

quint32 TQoRTDesigner::identity(QObject* Obj)
{
    if (!Obj)
        return 0;
    const auto found = FIds.constFind(Obj);
    if (found != FIds.constEnd() && FObjects.value(*found) == Obj)
        return *found;
    const quint32 id = FNextId++;
    FIds.insert(Obj, id);
    FObjects.insert(id, Obj);
    return id;
}

QObject* TQoRTDesigner::objectOf(quint32 Id) const
{
    return FObjects.value(Id).data();
}

QList<TQoRTDesigner::TOrgRecord> TQoRTDesigner::ParseOrgRecords(const QByteArray& Bytes)
{
    QList<TOrgRecord> records;
    const qsizetype count = Bytes.size() / kRfdRecordSize;
    records.reserve(count);
    const auto* data = reinterpret_cast<const uchar*>(Bytes.constData());
    for (qsizetype i = 0; i < count; ++i) {
        const uchar* r = data + i * kRfdRecordSize;
        records.append({qFromLittleEndian<quint32>(r), qFromLittleEndian<quint32>(r + 4),
                        qFromLittleEndian<quint32>(r + 8) != 0});
    }
    return records;
}

void TQoRTDesigner::SaveOrgLayout(QWidget* Form)
{
    if (!Form)
        return;
    const QString fileName = FileStem(Form) + QStringLiteral("_org.rfd");
    QFile::remove(fileName);
    const QList<QWidget*> controls = rfdControls(Form);
    QByteArray bytes;
    bytes.reserve(controls.size() * kRfdRecordSize);
    for (QWidget* control : controls) {
        uchar r[kRfdRecordSize];
        qToLittleEndian<quint32>(identity(control), r);
        qToLittleEndian<quint32>(identity(rfdParent(control, Form, controls)), r + 4);
        qToLittleEndian<quint32>(rfdVisible(control) ? 1 : 0, r + 8);
        bytes.append(reinterpret_cast<const char*>(r), kRfdRecordSize);
    }
    rtl::saveFileAtomically(fileName, bytes);
}

void TQoRTDesigner::LoadCustLayout(QWidget* Form)
{
    if (!Form)
        return;
    const QString stem = FileStem(Form);
    QList<TOrgRecord> records;
    const QString orgName = stem + QStringLiteral("_org.rfd");
    if (QFileInfo::exists(orgName)) {
        QFile org(orgName);
        if (!org.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(orgName, org.errorString()));
        records = ParseOrgRecords(org.readAll());
    }
    const QString custName = stem + QStringLiteral("_cust.rfd");
    if (!QFileInfo::exists(custName))
        return;
    const TMemIniFile ini(custName, TEncoding::UTF8);
    const QList<QWidget*> controls = rfdControls(Form);
    const auto findControl = [&](const QString& Name) -> QWidget* {
        for (QWidget* c : controls)
            if (c->objectName().compare(Name, Qt::CaseInsensitive) == 0)
                return c;
        return nullptr;
    };
    for (QWidget* control : controls) {
        const QString section = control->objectName();
        if (section.isEmpty() || !ini.SectionExists(section))
            continue;
        // 1-2: parent and bounds
        static const char* const kPlacementKeys[] = {"Parent", "Left", "Top", "Width", "Height"};
        bool placed = false;
        for (const char* key : kPlacementKeys)
            placed = placed || ini.ValueExists(section, QLatin1String(key));
        if (placed) {
            QWidget* newParent = control->parentWidget();
            if (ini.ValueExists(section, QStringLiteral("Parent")))
                if (QWidget* named = findControl(ini.ReadString(section, QStringLiteral("Parent"), QString()));
                    named && named != control && !control->isAncestorOf(named))
                    newParent = named;
            const QRect old = control->geometry();
            const QRect bounds(ini.ReadInteger(section, QStringLiteral("Left"), old.x()),
                               ini.ReadInteger(section, QStringLiteral("Top"), old.y()),
                               ini.ReadInteger(section, QStringLiteral("Width"), old.width()),
                               ini.ReadInteger(section, QStringLiteral("Height"), old.height()));
            const bool wasHidden = control->isHidden();
            if (QWidget* oldParent = control->parentWidget(); oldParent && oldParent->layout())
                oldParent->layout()->removeWidget(control);
            if (newParent != control->parentWidget())
                control->setParent(newParent);
            control->setGeometry(bounds);
            control->raise();
            control->setVisible(!wasHidden);
        }
        // 3: hidden by the file
        if (!ini.ReadBool(section, QStringLiteral("Visible"), true)) {
            if (FDesignMode)
                addHidden(control);
            else
                rfdSetVisible(control, false);
        }
        // 4-5: the recorded parent and visibility
        quint32 id = FIds.value(control, 0);
        if (objectOf(id) != control)
            id = 0; // recorded for an object destroyed since

        const auto record = std::find_if(records.cbegin(), records.cend(),
                                         [id](const TOrgRecord& r) { return id != 0 && r.Control == id; });
        if (record == records.cend())
            continue;
        if (rfdVisible(control)) {
            auto* recordedParent = qobject_cast<QWidget*>(objectOf(record->Parent));
            if (recordedParent && recordedParent != rfdParent(control, Form, controls)) {
                bool shown = record->Visible;
                for (QWidget* p = recordedParent; shown && p && p != Form; p = p->parentWidget())
                    if (controls.contains(p))
                        shown = rfdVisible(p);
                if (!shown)
                    rfdSetVisible(control, false);
            }
        }
        if (FDesignMode)
            rfdSetVisible(control, record->Visible);
    }
}

void TQoRTDesigner::addHidden(QWidget* Control)
{
    for (const QPointer<QWidget>& w : FHideList)
        if (w == Control)
            return;
    FHideList.append(Control);
    refreshHiddenList();
}

void TQoRTDesigner::refreshHiddenList()
{
    if (!FHiddenList)
        return;
    const int previous = FHiddenList->currentRow();
    FHiddenList->clear();
    const QList<QWidget*> hidden = HideList();
    for (int i = 0; i < hidden.size(); ++i)
        FHiddenList->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(hidden[i]->objectName()));
    if (FHiddenList->count() > 0)
        FHiddenList->setCurrentRow(previous >= 0 && previous < FHiddenList->count() ? previous : 0);
}

void TQoRTDesigner::ApplyFormLayout(QWidget* Form)
{
    SaveOrgLayout(Form);
    LoadCustLayout(Form);
}
