#pragma once
// The about box: the maker, the database and the program version.

#include <QDialog>

namespace app {

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);
    // "Versão: " + major.minor.build.
    static QString textoVersao();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace app
