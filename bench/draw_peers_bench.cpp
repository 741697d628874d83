// Peers of the drawing benchmarks: Qt's own item views painting the same prices into an image of
// the window's size, a QTableView of 500 rows × 12 columns whose prices all change every frame
// and a QListView of 100,000 rows of 12 prices scrolled to another place each frame. Built into
// a program of their own with the frame benchmarks, so that one run interleaves both (the
// program itself does not link Qt's widgets); this file's main makes the QApplication they need.
#include "price_grid.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace price_grid;

QString price(int row, int column, std::uint64_t frame)
{
    return QString::fromStdString(price_text(row, column, frame));
}

// The views' font: Inter at the frame benchmarks' 12 pixels.
QFont inter()
{
    static bool const added = [] {
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            QFontDatabase::addApplicationFont(QString(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        return true;
    }();
    (void)added;
    QFont font("Inter");
    font.setPixelSize(12);
    return font;
}

// An image of the window's size, kept from frame to frame and cleared before each, as the frame
// benchmarks' surfaces are.
QImage blank_window_image()
{
    QImage image(window_width, window_height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The table's prices, told as they change: every cell's each frame.
class PriceTableModel : public QAbstractTableModel {
public:
    int rowCount(QModelIndex const& parent = {}) const override { return parent.isValid() ? 0 : table_rows; }
    int columnCount(QModelIndex const& parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(QModelIndex const& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return price(index.row(), index.column(), m_frame);
    }
    void next_frame()
    {
        ++m_frame;
        emit dataChanged(index(0, 0), index(table_rows - 1, columns - 1), { Qt::DisplayRole });
    }

private:
    std::uint64_t m_frame { 0 };
};

void BM_QTableViewDrawScene(benchmark::State& state)
{
    PriceTableModel model;
    QTableView view;
    view.setFont(inter());
    view.setModel(&model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.horizontalHeader()->setDefaultSectionSize(column_width);
    view.verticalHeader()->setDefaultSectionSize(row_height);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(window_width, window_height);
    auto image = blank_window_image();
    view.render(&image);
    for (auto _ : state) {
        model.next_frame();
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QTableViewDrawScene)->Unit(benchmark::kMillisecond);

// One row per item; the delegate draws its 12 prices in their columns.
class PriceListModel : public QAbstractListModel {
public:
    explicit PriceListModel(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(QModelIndex const& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(QModelIndex const&, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }

private:
    int m_rows;
};

class PriceRowDelegate : public QStyledItemDelegate {
public:
    explicit PriceRowDelegate(std::uint64_t const& frame)
        : m_frame(frame)
    {
    }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        for (int column = 0; column < columns; ++column)
            painter->drawText(QRect(option.rect.x() + column * column_width, option.rect.y(), column_width, row_height),
                Qt::AlignLeft | Qt::AlignVCenter, price(index.row(), column, m_frame));
    }
    QSize sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const override
    {
        return { columns * column_width, row_height };
    }

private:
    std::uint64_t const& m_frame;
};

void BM_QListViewDrawScene(benchmark::State& state)
{
    auto const count = static_cast<int>(state.range(0));
    std::uint64_t frame = 0;
    PriceListModel model(count);
    PriceRowDelegate delegate(frame);
    QListView view;
    view.setFont(inter());
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(window_width, window_height);
    auto image = blank_window_image();
    view.render(&image);
    for (auto _ : state) {
        ++frame;
        view.verticalScrollBar()->setValue(static_cast<int>(list_offset(static_cast<std::size_t>(count), frame)));
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QListViewDrawScene)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
