// qvx-bench-window: a batch through the main window, as a user runs one:
// the sources are added as "Open with" adds them, the Options dialog's
// count of files at once is set, and the start command is clicked; the
// window then runs until the batch has ended, with its progress handling,
// its rows and its after-run choice ("do nothing"). Run it offscreen
// (QT_QPA_PLATFORM=offscreen).
//
//   qvx-bench-window --jobs N OUTPUT_FOLDER SOURCE...
//
// Prints the batch's wall time and CPU time (this process and the workers
// it reaped), from the click on start to the end of the batch:
//   batch_wall=SECONDS batch_cpu=SECONDS finished=N

#include "app/MainWindow.h"
#include "app/ProductInfo.h"
#include "engine/Converter.h"
#include "jobs/JobColumns.h"
#include "jobs/JobTable.h"
#include "platform/QtPlatform.h"
#include "run/BatchRun.h"
#include "settings/OptionsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 4 || args[0] != QLatin1String("--jobs")) {
        std::fprintf(stderr, "usage: qvx-bench-window --jobs N OUTPUT_FOLDER SOURCE...\n");
        return 2;
    }
    const QString count = args[1];
    const QString outputFolder = args[2];
    const QStringList sources = args.mid(3);

    platform::QtPlatform platform(app::kApplicationTitle);
    app::MainWindow window(platform);
    window.show();
    window.setOutputFolder(outputFolder);
    window.optionsDialog().findChild<QRadioButton*>(QStringLiteral("bsSkinCheckRadioBox5"))->click();
    QComboBox* filesAtOnce = window.optionsDialog().findChild<QComboBox*>(QStringLiteral("bsSkinComboBox2"));
    filesAtOnce->setCurrentText(count);
    window.addSources(sources);
    if (window.jobTable().rowCount() != sources.size()) {
        std::fprintf(stderr, "only %d of %lld sources were added\n", window.jobTable().rowCount(),
                     static_cast<long long>(sources.size()));
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    Clock::time_point started;
    double cpuAtStart = 0;
    QTimer::singleShot(0, &window, [&] {
        started = Clock::now();
        cpuAtStart = cpuSeconds();
        window.btnStartClick();  // 开始
        auto* watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, &window, [&, watch] {
            if (window.batchRun().phase() != run::BatchRun::Phase::Idle || window.converter().Running())
                return;
            watch->stop();
            double wall = std::chrono::duration<double>(Clock::now() - started).count();
            int finished = 0;
            for (int row = 0; row < window.jobTable().rowCount(); ++row)
                finished += window.jobTable().subItem(row, jobs::siProgress) == QLatin1String("100%");
            std::printf("batch_wall=%.3f batch_cpu=%.3f finished=%d\n", wall, cpuSeconds() - cpuAtStart, finished);
            std::fflush(stdout);
            QApplication::exit(finished == window.jobTable().rowCount() ? 0 : 1);
        });
        watch->start(5);
    });
    return QApplication::exec();
}
