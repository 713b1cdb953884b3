// `TForm3` "卡片存储器结构": the logical memory map of a Gen2 UHF tag, drawn with QPainter.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

class QPainter;

namespace orvanta::app {

// The picture's size in pixels.
inline constexpr int kMemoryMapWidth = 663;
inline constexpr int kMemoryMapHeight = 545;

// Draws the memory map, black on white, into a kMemoryMapWidth × kMemoryMapHeight area.
void paintMemoryMap(QPainter& painter);

// The picture as an image (for the window and for checks).
QImage memoryMapImage();

class MemoryMapView : public QWidget {
    Q_OBJECT
public:
    explicit MemoryMapView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MemoryMapWindow : public QDialog {
    Q_OBJECT
public:
    explicit MemoryMapWindow(QWidget* parent = nullptr);
};

}  // namespace orvanta::app
