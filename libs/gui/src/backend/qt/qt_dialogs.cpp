// File dialogs: a Qt file dialog of its own for each request, deleted once answered.
#include "backend/qt/qt_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace gui::qt {

namespace {

// Turns open and save requests into Qt file dialogs that answer through a callback. Both entry
// points configure a new dialog from their options, then hand it to run, which wires its signals
// and opens it. The call returns before the user has chosen; the answer arrives later from the
// event loop, followed by flush.
QStringList name_filters(std::vector<FileFilter> const& filters)
{
    QStringList result;
    for (auto const& filter : filters) {
        QString patterns;
        for (auto const& pattern : filter.patterns)
            patterns += (patterns.isEmpty() ? "" : " ") + QString::fromStdString(pattern);
        // Qt's filter syntax: the name "Images" with patterns "*.png" and "*.jpg" gives "Images
        // (*.png *.jpg)".
        result << QString::fromStdString(filter.name) + " (" + patterns + ")";
    }
    return result;
}

// Shows the dialog; its choice or cancel answers once, then the dialog goes.
void run(QFileDialog* dialog, DialogCallback answer, std::function<void()> flush)
{
    // The dialog has no parent, so closing it is what frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared because each connection below holds its own copy of respond; all copies must see one
    // flag.
    auto answered = std::make_shared<bool>(false);
    auto respond = [answer = std::move(answer), flush = std::move(flush), answered](DialogAnswer result) {
        // The flag is set before the callback runs, so a signal arriving during the answer is
        // dropped too.
        if (std::exchange(*answered, true))
            return;
        answer(std::move(result));
        flush();
    };
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [respond](QStringList const& files) {
        DialogAnswer result;
        for (auto const& file : files)
            result.paths.emplace_back(file.toStdString());
        respond(std::move(result));
    });
    // Cancelling answers with no paths.
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [respond] { respond(DialogAnswer {}); });
    // Does not block, so the handlers own their callbacks rather than refer to this call's locals.
    dialog->open();
}

} // namespace

void show_open_dialog(OpenDialogOptions const& options, DialogCallback answer, std::function<void()> flush)
{
    auto* dialog = new QFileDialog;
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Directories are chosen only when files are not wanted as well; `multiple` has no effect in
    // that mode.
    if (options.directories && !options.files)
        dialog->setFileMode(QFileDialog::Directory);
    else
        dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!options.prompt.empty()) {
        dialog->setWindowTitle(QString::fromStdString(options.prompt));
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(options.prompt));
    }
    if (options.directory)
        dialog->setDirectory(QString::fromStdString(options.directory->string()));
    if (!options.filters.empty())
        dialog->setNameFilters(name_filters(options.filters));
    run(dialog, std::move(answer), std::move(flush));
}

void show_save_dialog(SaveDialogOptions const& options, DialogCallback answer, std::function<void()> flush)
{
    auto* dialog = new QFileDialog;
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (options.directory)
        dialog->setDirectory(QString::fromStdString(options.directory->string()));
    if (!options.suggested_name.empty())
        dialog->selectFile(QString::fromStdString(options.suggested_name));
    if (!options.filters.empty())
        dialog->setNameFilters(name_filters(options.filters));
    run(dialog, std::move(answer), std::move(flush));
}

} // namespace gui::qt
