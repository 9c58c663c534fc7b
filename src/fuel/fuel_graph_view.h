#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QWidget>

#include "fuel/fuel_graph.h"

class QPainter;

namespace mantivo {

// The part of the fuel log window the graph is drawn in, in twips: the frame
// with a small margin around it.
QRectF graph_area_twips();

// The graph's colours: black lines and labels, the blue line, the red
// message.
struct GraphInk {
    QColor lines = QColor(0, 0, 0);
    QColor line = QColor(0, 0, 255);
    QColor message = QColor(255, 0, 0);
};

// The graph's colours as they read on the window's ground.
GraphInk readable_ink(const QPalette& palette);

// Draws the graph (frame, axes, dotted scale and time lines, the MPG and
// time labels, the blue line or "Insufficient Data" in red) with the area of
// graph_area_twips() mapped onto target. The window paints with it and tests
// draw on an image with it.
void draw_gas_graph(QPainter& painter, const GasGraph& graph, const QRectF& target,
                    const GraphInk& ink = GraphInk());

// The window's graph area: paints the drawing it was last given.
class GasGraphView : public QWidget {
    Q_OBJECT

public:
    explicit GasGraphView(QWidget* parent = nullptr);

    void set_graph(const GasGraph& graph);
    const GasGraph& graph() const { return graph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GasGraph graph_;
};

}  // namespace mantivo
