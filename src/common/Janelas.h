#pragma once
// Conventions shared by every window: the theme, the dark backdrop behind function windows,
// the helper that opens a function window modally, and the "not available yet" answer.

#include <QDialog>
#include <QString>
#include <functional>

class QPainter;
class QRect;

// --- theme -------------------------------------------------------------------

// "E" dark, anything else light; applied to the whole application at once.
void AplicarTema(bool escuro);
bool temaEscuro();
// Background of the borderless windows (login, about, message window), by the theme.
void PintarFundo(QPainter& p, const QRect& r, bool escuro);

// --- backdrop ------------------------------------------------------------------

// The dark backdrop that covers the main window (the whole screen when it is maximised) while a
// function window is open: a translucent layer drawn over the main window by the program itself,
// so it dims rather than blacks out where the desktop has no compositor.
class TFRMBlack : public QWidget {
    Q_OBJECT
public:
    explicit TFRMBlack(QWidget* principal);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// A main window told when a backdrop covers it and when the backdrop closes.
class JanelaComFundo {
public:
    virtual ~JanelaComFundo() = default;
    virtual void fundoMostrado() = 0;
    virtual void fundoFechado() = 0;
};

// Opens a function window modally over the backdrop. `criar` builds the window, whose parent is
// the backdrop; `depois` (optional) runs once it has closed, before it is freed. An error while
// creating it shows "Erro ao acessar a tela: " with the error text. The backdrop is closed in
// every case. Returns the window's result, or -1 when it could not be opened.
int AbrirJanela(QWidget* principal, const std::function<QDialog*(QWidget* pai)>& criar,
                const std::function<void(QDialog&)>& depois = {});

// The text shown by functions whose windows come with later versions.
inline const char* const MensagemIndisponivel = "Função ainda não disponível nesta versão.";
// Says plainly that the function `titulo` (its window caption) is not available yet.
void FuncaoIndisponivel(QWidget* principal, const QString& titulo);

// Common set-up of a dialog: caption, Enter moves the focus, freed by its owner.
void PrepararJanela(QDialog* janela, const QString& titulo);
