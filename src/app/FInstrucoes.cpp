/*
 * Shows a read-only text with the steps for starting the bookkeeping in the program, and a Fechar
 * button that accepts the dialog; texto() returns the text shown.
 */
#include "app/FInstrucoes.h"

#include "common/Janelas.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// The accented characters are read with fromUtf8 in the constructor, so this literal has to hold
// UTF-8 bytes.
const char* const kTexto =
    "Olá! Seja bem-vindo ao SNGPC TREVALIS SYSTEM.\n"
    "\n"
    "Para iniciar a escrituração do SNGPC neste programa, siga os passos abaixo:\n"
    "\n"
    "1. Finalize o inventário no site do SNGPC da ANVISA.\n"
    "\n"
    "2. Cadastre o inventário no programa, pelo menu \"INVENTÁRIO / CADASTRAR INVENTÁRIO\". Você tem 7 dias a "
    "partir da finalização na ANVISA para fazer isso. O inventário deve ser igual ao estoque físico, mesmo que "
    "tenham ficado movimentações sem envio.\n"
    "\n"
    "3. Confirme o inventário.\n"
    "\n"
    "4. Envie o arquivo do inventário pelo menu \"ENVIO DO ARQUIVO / ENVIAR XML PARA A ANVISA\".\n"
    "\n"
    "Atenção: o inventário deve ser igual ao estoque do armário de controlados. Por isso, as movimentações do dia "
    "do inventário devem ser lançadas no dia seguinte ao da confirmação do inventário.";

}  // namespace

TFrmInstrucoes::TFrmInstrucoes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmInstrucoes"));
    texto_ = new QPlainTextEdit(QString::fromUtf8(kTexto), this);
    texto_->setObjectName(QStringLiteral("memInstrucoes"));
    // Read-only text can still be selected with the mouse, so the steps can be copied.
    texto_->setReadOnly(true);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    // Closing through accept makes exec() return Accepted.
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(texto_, 1);
    lay->addWidget(fechar, 0, Qt::AlignRight);
    resize(640, 460);
    PrepararJanela(this, QStringLiteral("Instruções para migração do SNGPC"));
}

QString TFrmInstrucoes::texto() const {
    return texto_->toPlainText();
}

}  // namespace app
