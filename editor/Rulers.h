#pragma once
// A ruler beside the draw site: millimetre ticks of the face at the site's zoom, numbered
// every centimetre, following the site as it scrolls.

#include <QWidget>

class TDrawSiteWidget;

class TRuler : public QWidget {
public:
    TRuler(Qt::Orientation orientation, TDrawSiteWidget& site, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::Orientation orientation_;
    TDrawSiteWidget& site_;
};
