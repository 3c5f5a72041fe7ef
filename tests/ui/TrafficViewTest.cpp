// The "Traffic" view of the window against the simulated module over a pseudo-terminal.
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/WindowHarness.h"
#include "ui/TrafficView.h"
#include "ui/kit/FileChooser.h"

using namespace orvanta;
using test::WindowHarness;

namespace {

// The meaning column of the rows the table shows, in order.
QStringList meanings(const QTableView* table) {
    // The rows come from the model, so they reflect the current filter.
    QStringList m;
    for (int i = 0; i < table->model()->rowCount(); ++i)
        m << table->model()->index(i, ui::TrafficModel::Meaning).data().toString();
    return m;
}

TEST(TrafficView, ShowsEveryFrameOfAReadInOrderAndFiltersPausesSavesAndClears) {
    WindowHarness h;
    ASSERT_TRUE(h.connect());
    auto* dock = h.find<QDockWidget>("TrafficDock");
    auto* view = h.find<ui::TrafficView>("TrafficView");
    auto* table = h.find<QTableView>("TrafficTable");
    ASSERT_TRUE(dock && view && table);
    // The traffic dock starts hidden, even though frames are already being recorded.
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(dock->accessibleName().startsWith("Traffic"));
    EXPECT_TRUE(table->accessibleName().startsWith("Traffic"));
    QStringList headers;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        headers << table->model()->headerData(c, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    // The headers are read through the accessible text role, which is what screen readers are
    // given.
    EXPECT_EQ(headers, (QStringList{"Time (ms)", "Gap (ms)", "Direction", "Bytes", "Meaning"}));

    h.click("TrafficButton");
    ASSERT_TRUE(dock->isVisible());
    QCoreApplication::processEvents();
    // It opens low enough to leave the page above usable.
    EXPECT_LE(dock->height(), h.window().height() / 3 + 8);
    // The handshake was recorded while the view was closed.
    ASSERT_TRUE(WindowHarness::waitFor([&] { return meanings(table).size() >= 5; }));
    QStringList m = meanings(table);
    EXPECT_EQ(m.mid(0, 4), (QStringList{"wake-up", "capacity query, 32 / state 0", "reply to capacity query, 6 bytes",
                                        "read configuration, 24 / state 55"}));
    // Only the start of this text is checked, so the reply's length is not fixed here.
    EXPECT_TRUE(m[4].startsWith("reply to read configuration, ")) << m[4].toStdString();

    h.click("BitBtn28");  // "Read Encode"
    ASSERT_TRUE(WindowHarness::waitFor([&] { return meanings(table).size() >= 7; }));
    m = meanings(table);
    EXPECT_EQ(m.mid(5, 2), (QStringList{"read extra coding, 23 / state 54", "reply to read extra coding, 18 bytes"}));
    // Row 5 holds the Read Encode request and row 6 holds its reply.
    const int requestRow = 5;
    EXPECT_EQ(table->model()->index(requestRow, ui::TrafficModel::Direction).data().toString(), "host → module");
    EXPECT_EQ(table->model()->index(requestRow, ui::TrafficModel::Bytes).data().toString(), "A6 01 17");
    EXPECT_EQ(table->model()->index(requestRow + 1, ui::TrafficModel::Direction).data().toString(), "module → host");

    // Selecting a row shows its whole frame.
    table->selectRow(requestRow + 1);
    const QString detail = h.find<QPlainTextEdit>("TrafficDetail")->toPlainText();
    EXPECT_TRUE(detail.contains("module → host  reply to read extra coding, 18 bytes: ")) << detail.toStdString();
    // The text after the last ": " holds the hex bytes, and 18 tokens match the "18 bytes" in the
    // meaning.
    EXPECT_EQ(detail.section(": ", -1).split(' ').size(), 18) << detail.toStdString();

    // The filter: by the command, by the direction, and both.
    h.find<QLineEdit>("TrafficFilter")->setText("extra coding");
    EXPECT_EQ(meanings(table), (QStringList{"read extra coding, 23 / state 54", "reply to read extra coding, 18 bytes"}));
    // Index 2 keeps only module-to-host rows, leaving the reply alone.
    h.find<QComboBox>("TrafficDirection")->setCurrentIndex(2);
    EXPECT_EQ(meanings(table), (QStringList{"reply to read extra coding, 18 bytes"}));

    // "Save…" writes the rows shown, in the trace's format.
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    const ui::OpenFileChooser saved = ui::openFileChooser();
    // The chooser is replaced so the save returns the temporary path without a dialog. It is
    // restored right after, so later code gets the normal chooser back.
    ui::openFileChooser() = [&](QWidget*, const ui::OpenDialogSettings& s) { return s.save ? path : QString(); };
    h.click("TrafficSave");
    ui::openFileChooser() = saved;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Only one row is shown under the filters, so the file holds one line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" ms  +")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("module → host  reply to read extra coding, 18 bytes: ")) << lines[0].toStdString();
    EXPECT_EQ(lines[0] + "\n", view->shownText());
    // The filters are reset so the row count below covers every frame.
    h.find<QLineEdit>("TrafficFilter")->clear();
    h.find<QComboBox>("TrafficDirection")->setCurrentIndex(0);

    // Paused, no row is added; on resume the frames recorded meanwhile appear.
    const int before = table->model()->rowCount();
    h.click("TrafficPause");
    h.click("BitBtn28");
    h.mark();
    // Checks that the request really went to the module while the view was paused.
    ASSERT_FALSE(h.nextFrame().empty());
    // The 300 ms give the reply time to arrive, so an unchanged row count means pausing held the
    // rows back.
    QTest::qWait(300);
    EXPECT_EQ(table->model()->rowCount(), before);
    h.click("TrafficPause");
    // On resume, the paused request and its reply appear as two new rows.
    EXPECT_TRUE(WindowHarness::waitFor([&] { return table->model()->rowCount() == before + 2; }));

    h.click("TrafficClear");
    EXPECT_EQ(table->model()->rowCount(), 0);
    h.click("TrafficButton");
    EXPECT_FALSE(dock->isVisible());
}

}  // namespace
