// What a user sees of every form, on a real X display (Xvfb) of 1600 × 1000 and of 1366 × 768 (the full-screen
// copies of the grids also of 1280 × 800): the program
// runs with a demonstration database and each form of the tour (FormTour.h) is looked at as the program opens
// it and maximised. The two screens are two suites (Screen1600x1000/FormLayout, Screen1366x768/FormLayout),
// each in a process of its own with its own X server (RealDisplay.h), so that ctest runs them side by side;
// each suite starts the program once for all its forms. With QO_SCREENSHOTS naming a folder, every look is
// also saved there as a PNG, in a folder per screen ("1366x768/job-editor-new.png"; scripts/screenshots).

#include "ApplicationFixture.h"
#include "Buttons.h"
#include "FormTour.h"
#include "LayoutChecks.h"
#include "RealDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

QO_TEST_ON_REAL_DISPLAY();

using testing_support::ApplicationFixture;
using testing_support::processEventsUntil;

namespace {

// Calls OnResize at each resize of the window it watches.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget* Window, std::function<void()> OnResize) : FOnResize(std::move(OnResize))
    {
        Window->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        Q_UNUSED(Watched);
        if (Event->type() == QEvent::Resize)
            FOnResize();
        return false;
    }

private:
    std::function<void()> FOnResize;
};

// Lets the window be drawn and every timer of its layout run (the disk strip lays out 250 ms after a resize):
// events are processed for at least 100 ms and until each of the window's timers due within 400 ms that is
// running has fired since the window's last resize, and then until what those timers posted has been handled
// (the strip's timer only posts the message that lays it out). The X server answers a resize by an event that
// can come late on a loaded machine: it is fetched before the start and after the end, and a late resize
// means waiting for the timers again.
void settle(QWidget* Window)
{
    (void)QTest::qWaitForWindowExposed(Window, 5000);
    QGuiApplication::sync();
    QElapsedTimer clock;
    clock.start();
    QSet<QTimer*> fired;
    QSet<QTimer*> watched;
    QList<QMetaObject::Connection> connections;
    const ResizeWatch resizes(Window, [&fired] { fired.clear(); });
    const auto layoutTimersDone = [&] {
        bool done = true;
        for (QTimer* timer : Window->findChildren<QTimer*>()) {
            if (!timer->isActive() || timer->interval() > 400 || fired.contains(timer))
                continue;
            done = false;
            if (!watched.contains(timer)) {
                watched.insert(timer);
                connections << QObject::connect(timer, &QTimer::timeout, [&fired, timer] { fired.insert(timer); });
            }
        }
        return done;
    };
    // At most ten seconds (it returns as soon as the timers fired): a loaded machine fires a 250 ms timer late,
    // and a look before it sees the old layout.
    const QDeadlineTimer deadline(10000);
    do {
        processEventsUntil([&] { return clock.elapsed() >= 100 && layoutTimersDone(); },
                           std::max<qint64>(deadline.remainingTime(), 0));
        // A timer that fired at the end of the last round of events left its posted events for the next
        // round; each round may post more (a message lays the strip out, the layout posts its own requests).
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QGuiApplication::sync();
    } while (!layoutTimersDone() && !deadline.hasExpired());
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
}

bool resizable(const QWidget* Window)
{
    return Window->minimumSize() != Window->maximumSize() && !Window->inherits("QMessageBox");
}

// Maximised as a window manager would do it: Xvfb runs none, so the window also takes the screen's work area.
void maximise(QWidget* Window)
{
    Window->showMaximized();
    settle(Window);
    const QRect area = Window->screen()->availableGeometry();
    if (Window->size() != area.size())
        Window->setGeometry(area);
    settle(Window);
}

// The screen the running suite asked for ("1366x768").
QString screenName()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void saveScreenshot(QWidget* Window, const QString& Name)
{
    QString folder = qEnvironmentVariable("QO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    folder += u'/' + screenName();
    QDir().mkpath(folder);
    Window->grab().save(folder + u'/' + Name + QStringLiteral(".png"), "PNG", 0); // the smallest file
}

QStringList prefixed(const QString& Prefix, const QStringList& Lines)
{
    QStringList result;
    for (const QString& line : Lines)
        result << Prefix + QStringLiteral(": ") + line;
    return result;
}

// The faults of Window now, each page of its tab widgets in turn.
QStringList faultsWithPages(QWidget* Window, const QString& State, const QStringList& Required)
{
    QStringList faults = prefixed(State, display_checks::faultsOf(Window) +
                                             display_checks::missingControls(Window, Required));
    for (QTabWidget* tabs : Window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || !tabs->tabBar()->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            settle(Window);
            faults += prefixed(State + QStringLiteral(", page \"") + tabs->tabText(i) + u'"',
                               display_checks::faultsOf(Window));
        }
        tabs->setCurrentIndex(shown);
    }
    return faults;
}

// Looks at Window as it opened and, when it can be resized, maximised (or back at its normal size when it
// opened maximised).
QStringList look(QWidget* Window, const QString& Name, const QStringList& Required)
{
    settle(Window);
    // Without a window manager a window opened maximised still stands at its normal size here.
    const QRect normal = Window->geometry();
    const bool openedMaximised = Window->windowState() & Qt::WindowMaximized;
    if (openedMaximised)
        maximise(Window);
    const QString state = openedMaximised ? QStringLiteral("maximised") : QStringLiteral("normal");
    QStringList faults = faultsWithPages(Window, state, Required);
    saveScreenshot(Window, Name);
    if (!resizable(Window))
        return faults;
    if (openedMaximised) {
        Window->showNormal();
        Window->setGeometry(normal);
        settle(Window);
        faults += faultsWithPages(Window, QStringLiteral("normal"), Required);
        saveScreenshot(Window, Name + QStringLiteral("-normal"));
        const display_checks::Places places = display_checks::placesOf(Window);
        maximise(Window);
        faults += prefixed(QStringLiteral("maximised"), display_checks::arrangementFaults(Window, places));
    } else {
        const display_checks::Places places = display_checks::placesOf(Window);
        maximise(Window);
        faults += prefixed(QStringLiteral("maximised"), display_checks::arrangementFaults(Window, places));
        faults += faultsWithPages(Window, QStringLiteral("maximised"), Required);
        saveScreenshot(Window, Name + QStringLiteral("-maximised"));
        Window->showNormal();
        Window->setGeometry(normal);
        settle(Window);
    }
    return faults;
}

// The program with the demonstration data, started once for all forms of a suite: the forms close what they
// open, and a start per form would cost a second or more each.
class FormLayout : public ::testing::TestWithParam<display_tour::TourForm> {
public:
    static void SetUpTestSuite()
    {
        program = std::make_unique<ApplicationFixture>();
        program->copyDatabase();
        started = program->start();
        if (started)
            display_tour::fillDemonstration(*program, program->programFolder() + QStringLiteral("Demo"));
    }
    static void TearDownTestSuite() { program.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(started) << "the program did not start";
        // Each suite runs on the screen its name asks for (RealDisplay.h): run one suite per process, as
        // ctest does (--gtest_filter=Screen1366x768/FormLayout.*).
        const QSize wanted = testing_support::screenSizeOfSuite(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_suite()->name()));
        ASSERT_TRUE(wanted.isValid());
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), wanted)
            << "this suite needs a screen of its own size: run it alone with --gtest_filter";
    }

    static inline std::unique_ptr<ApplicationFixture> program;
    static inline bool started = false;
};

} // namespace

TEST_P(FormLayout, ShowsEveryTextWholeWithoutOverlapsInTurkish)
{
    const display_tour::TourForm& form = GetParam();
    QStringList faults;
    int looked = 0;
    form.Open([&](QWidget* Window, const QString& Name) {
        ++looked;
        faults += prefixed(Name, look(Window, Name, form.Required));
    });
    EXPECT_GE(looked, 1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

namespace {
std::string formTestName(const ::testing::TestParamInfo<display_tour::TourForm>& Info)
{
    return QString::fromLatin1(Info.param.Name).replace(u'-', u'_').toStdString();
}
} // namespace

// The screen of the program's own screenshots and a laptop's. The sanitizer lane opens every form on the first;
// the laptop's screen changes only the geometry, which the plain lane checks.
INSTANTIATE_TEST_SUITE_P(Screen1600x1000, FormLayout, ::testing::ValuesIn(display_tour::forms()), formTestName);
#if !defined(QO_SANITIZED)
INSTANTIATE_TEST_SUITE_P(Screen1366x768, FormLayout, ::testing::ValuesIn(display_tour::forms()), formTestName);
#endif

namespace {
// The full-screen copies of the grids, whose columns share the whole screen's width.
std::vector<display_tour::TourForm> fullScreenGrids()
{
    std::vector<display_tour::TourForm> grids;
    for (const display_tour::TourForm& form : display_tour::forms())
        if (QString::fromLatin1(form.Name).endsWith(QLatin1String("full-screen")))
            grids.push_back(form);
    return grids;
}
} // namespace

// A smaller laptop's screen for them.
INSTANTIATE_TEST_SUITE_P(Screen1280x800, FormLayout, ::testing::ValuesIn(fullScreenGrids()), formTestName);

// The checks themselves: each catches its fault on a small window and passes its sound counterpart.
TEST(LayoutChecks, CatchCutTextsOverlapsBlankButtonsSmallWindowsEnglishAndWindowsBeyondTheScreen)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Pencere"));
    window.resize(400, 200);
    auto* cut = new QLabel(QStringLiteral("Yedekleme kaydının adını giriniz."), &window);
    cut->setObjectName(QStringLiteral("Kesik"));
    cut->setGeometry(10, 10, 60, 20);
    auto* elided = new QLabel(QStringLiteral("/çok/uzun/yol…/dosya.zip"), &window);
    elided->setToolTip(QStringLiteral("/çok/uzun/yol/ile/biten/dosya.zip"));
    elided->setGeometry(10, 40, 60, 20);
    auto* blank = new QPushButton(&window);
    blank->setObjectName(QStringLiteral("Bos"));
    blank->setGeometry(100, 10, 30, 30);
    auto* covered = new QCheckBox(QStringLiteral("Evet"), &window);
    covered->setObjectName(QStringLiteral("Ortulen"));
    covered->setGeometry(110, 20, 100, 20);
    auto* english = new QPushButton(QStringLiteral("&Cancel"), &window);
    english->setGeometry(250, 10, 140, 30);
    auto* outside = new QLabel(QStringLiteral("Dışarıda"), &window);
    outside->setObjectName(QStringLiteral("Disarida"));
    outside->setGeometry(380, 150, 100, 20);
    // A button whose text reaches its frame: it fits the style's contents but keeps no margin.
    auto* tight = new QPushButton(QStringLiteral("Öncekini Bul"), &window);
    tight->setObjectName(QStringLiteral("Dar"));
    tight->setGeometry(10, 100, tight->fontMetrics().size(Qt::TextShowMnemonic, tight->text()).width() + 4, 30);
    auto* roomy = new TButton(&window); // the program's buttons keep their margins
    roomy->setText(QStringLiteral("Sonrakini Bul"));
    roomy->setObjectName(QStringLiteral("Genis"));
    roomy->setGeometry(10, 140, roomy->sizeHint().width(), 30);
    window.show();
    settle(&window);

    const QString texts = display_checks::textFaults(&window).join(u'\n');
    EXPECT_TRUE(texts.contains(QStringLiteral("Kesik"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("dosya.zip"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Dar"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Genis"))) << texts.toStdString();
    EXPECT_TRUE(display_checks::screenFaults(&window).isEmpty());
    const QString placement = display_checks::placementFaults(&window).join(u'\n');
    EXPECT_TRUE(placement.contains(QRegularExpression(QStringLiteral("(Bos|Ortulen) .* overlaps .*(Bos|Ortulen)"))))
        << placement.toStdString();
    EXPECT_TRUE(placement.contains(QStringLiteral("Disarida"))) << placement.toStdString();
    EXPECT_EQ(display_checks::buttonFaults(&window).size(), 1);
    EXPECT_EQ(display_checks::languageFaults(&window).size(), 1);
    EXPECT_EQ(display_checks::missingControls(&window, {QStringLiteral("kesik"), QStringLiteral("Yok")}).size(), 1);

    auto* layout = new QHBoxLayout(&window);
    auto* wide = new QLabel(QString(80, u'ş'));
    layout->addWidget(wide);
    window.setMinimumSize(0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window.resize(200, 200);
    settle(&window);
    EXPECT_EQ(display_checks::sizeFaults(&window).size(), 1);

    // Past the right edge of the screen's available area: the window and the controls a user cannot reach.
    const QRect area = window.screen()->availableGeometry();
    window.move(area.right() - 5, area.top() + 10);
    settle(&window);
    const QString screen = display_checks::screenFaults(&window).join(u'\n');
    EXPECT_TRUE(screen.contains(QStringLiteral("does not fit the screen"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("Kesik"))) << screen.toStdString();
}

// An enlarged window whose layout spreads a label and its edit apart is named; one that keeps them together
// (the room goes to a stretch, or to a memo that grows) is not.
TEST(LayoutChecks, CatchControlsThatDriftApartWhenTheWindowIsEnlarged)
{
    const auto arrangement = [](bool Stretch) {
        QWidget window;
        window.setObjectName(QStringLiteral("Pencere"));
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Dizin seçiniz"), &window);
        label->setObjectName(QStringLiteral("Etiket"));
        auto* edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("Dizin"));
        auto* memo = new QPlainTextEdit(&window);
        layout->addWidget(label);
        layout->addWidget(edit);
        if (Stretch)
            layout->addWidget(memo, 1);
        else
            memo->hide();
        window.resize(300, 120);
        window.show();
        settle(&window);
        const display_checks::Places normal = display_checks::placesOf(&window);
        window.resize(300, 700);
        settle(&window);
        return display_checks::arrangementFaults(&window, normal).join(u'\n');
    };
    const QString spread = arrangement(false);
    EXPECT_TRUE(spread.contains(QStringLiteral("Dizin"))) << spread.toStdString();
    const QString kept = arrangement(true);
    EXPECT_TRUE(kept.isEmpty()) << kept.toStdString();
}
