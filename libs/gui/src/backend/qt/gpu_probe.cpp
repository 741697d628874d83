// The GPU probe's child process: started with QProcess, read as it writes, killed when it
// takes too long; its answer saved as the cache file's record.
#include "backend/qt/gpu_probe.h"

#include "backend/gl/gpu_probe_record.h"

#include <gui/log.h>

#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <utility>

namespace gui::qt {

namespace {

// Runs the probe command as a child process and keeps its answer for a later start. The
// constructor connects the signals and starts the child; after that the work happens in callbacks
// that gather output, kill a child that is late or prints too much, and finish in conclude or
// give_up. The reason for a kill is kept in a flag, because the kill itself looks like a crash,
// and m_done lets only the first ending count.
constexpr std::string_view log_target = "gui::renderer";

// An answer is one short line: more than this is not one, and the probe is stopped.
constexpr std::size_t longest_output = 4096;

} // namespace

// qVersion names the Qt library loaded at run time, so an updated Qt makes a cached answer stale
// even for the same build.
std::string probe_platform()
{
    return QGuiApplication::platformName().toStdString() + ", Qt " + qVersion();
}

std::optional<gl::GlResult<std::string>> cached_probe_answer(GpuProbeOptions const& options)
{
    if (options.cache_file.empty())
        return std::nullopt;
    return gl::current_answer(gl::read_probe_record(options.cache_file), probe_platform(), options.build);
}

GpuProbe::GpuProbe(GpuProbeOptions options)
    : m_options(std::move(options))
    , m_process(std::make_unique<QProcess>())
    , m_limit(std::make_unique<QTimer>())
{
    auto& process = *m_process;
    // A child that reads its input meets the end of it at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] { read_output(); });
    QObject::connect(&process, &QProcess::finished, &process,
        [this](int exit_code, QProcess::ExitStatus status) { conclude(exit_code, status == QProcess::CrashExit); });
    QObject::connect(&process, &QProcess::errorOccurred, &process, [this](QProcess::ProcessError error) {
        // A probe that started ends in `finished`, whatever else happens to it.
        if (error == QProcess::FailedToStart)
            give_up("it could not start: " + m_process->errorString().toStdString());
    });
    m_limit->setSingleShot(true);
    QObject::connect(m_limit.get(), &QTimer::timeout, &process, [this] {
        m_timed_out = true;
        // The kill does not conclude anything itself: `finished` follows and conclude finds
        // m_timed_out set.
        m_process->kill();
    });

    // QProcess takes the program apart from its arguments, so the command must hold at least the
    // program.
    QStringList arguments;
    std::string line = "probing the GPU: " + m_options.command.front();
    for (std::size_t i = 1; i < m_options.command.size(); ++i) {
        arguments.push_back(QString::fromStdString(m_options.command[i]));
        line += " " + m_options.command[i];
    }
    log(LogLevel::Debug, log_target, line);
    // Started before the process, so that a failure reported from within start() finds a running
    // timer to stop.
    m_limit->start(static_cast<int>(m_options.limit.count()));
    process.start(QString::fromStdString(m_options.command.front()), arguments);
}

GpuProbe::~GpuProbe()
{
    m_limit->stop();
    // Disconnected before the kill, since waiting for the end would emit `finished` and call
    // conclude on an object being destroyed.
    QObject::disconnect(m_process.get(), nullptr, nullptr, nullptr);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void GpuProbe::read_output()
{
    m_output += m_process->readAllStandardOutput().toStdString();
    if (m_output.size() > longest_output && !m_overlong) {
        m_overlong = true;
        m_process->kill();
    }
}

void GpuProbe::conclude(int exit_code, bool crashed)
{
    if (m_done)
        return;
    // Takes what is still buffered at the end. This may set m_overlong, so the flag is tested only
    // afterwards.
    read_output();
    // Both flags come before `crashed`, or a child killed here would be reported as one that
    // crashed.
    if (m_timed_out)
        return give_up("it gave no answer within " + std::to_string(m_options.limit.count()) + " ms and was killed");
    if (m_overlong)
        return give_up("it printed more than an answer");
    if (crashed)
        return give_up("it crashed");
    if (exit_code != 0)
        return give_up("it ended with code " + std::to_string(exit_code));
    auto answer = gl::parse_probe_answer(m_output);
    if (!answer)
        return give_up("it printed no answer: \"" + m_output.substr(0, 80) + "\"");
    m_done = true;
    m_limit->stop();
    gl::GpuProbeRecord const record { probe_platform(), m_options.build, std::move(*answer) };
    // `save` returns why it failed, or none on success; a missing `save` is reported as a failure
    // too.
    auto const failed = m_options.save ? m_options.save(m_options.cache_file, gl::format_probe_record(record))
                                       : std::optional<std::string>("nothing saves it");
    if (failed)
        return log(LogLevel::Warn, log_target, "the GPU probe's answer could not be kept: " + *failed);
    auto line = gl::format_probe_answer(record.answer);
    // Takes off the newline that format_probe_answer ends with.
    line.pop_back();
    log(LogLevel::Info, log_target, "GPU probed for the next start: " + line);
}

void GpuProbe::give_up(std::string const& why)
{
    if (std::exchange(m_done, true))
        return;
    m_limit->stop();
    log(LogLevel::Warn, log_target, "the GPU probe failed (the cached answer stays as it was): " + why);
}

} // namespace gui::qt
