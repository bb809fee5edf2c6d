/*
 * Edits the lot and quantity of one inventory row and, for raw materials, also its supplier CNPJ.
 * BtnOKClick parses and validates the fields, builds a LinhaInventario and hands it to the
 * optional gravar_ callback. Only after that succeeds does it store the row in resultado_ and
 * accept. The virtual cnpjFornecedor lets the raw-material subclass add the supplier digits.
 * AlterarQuantidade and AlterarQuantInsumo run the dialogs modally and return resultado(), which
 * is empty when the user cancels or the write fails.
 */
#include "movements/FFrmAlteraQuantidade.h"

#include "movements/URegrasCorrecoes.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "registries/FFornecedor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace movements {

namespace {

// Keeps only the digits, so a masked text such as "12.345/6-7" becomes "1234567". Empty or
// digit-free text gives an empty string.
QString digitos(const QString& texto) {
    QString d;
    for (QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

}  // namespace

TFrmAlteraQuantidade::TFrmAlteraQuantidade(QWidget* pai, const QString& lote, const fb::Decimal& quantidade,
                                           GravarLinhaInventario gravar, int escala)
    : QDialog(pai), escala_(escala), gravar_(std::move(gravar)) {
    // The object name tells the two dialogs apart: scale 3 is the medicine dialog, and any other
    // scale is the raw-material one.
    setObjectName(escala == 3 ? QStringLiteral("TFrmAlteraQuantidade") : QStringLiteral("TFrmAlteraQuantInsumo"));
    edtLote = new QLineEdit(lote, this);
    edtLote->setObjectName(QStringLiteral("edtLote"));
    edtLote->setMaxLength(20);
    // The stored quantity is rescaled to the dialog's decimals before it is shown, and the same
    // scale bounds what can be typed below.
    edtQuantidade = new QLineEdit(NumeroParaTexto(quantidade.rescaled(escala).toDouble(), escala, false), this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setAlignment(Qt::AlignRight);
    // No more decimals than the quantity keeps can be typed.
    edtQuantidade->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]{0,%1})?").arg(escala)), edtQuantidade));
    // Enter in the quantity presses OK (the window's Enter filter leaves this field alone).
    edtQuantidade->setProperty("searchBox", true);
    connect(edtQuantidade, &QLineEdit::returnPressed, this, [this] { BtnOKClick(); });
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });

    auto* form = new QFormLayout;
    // The form keeps the object name "form" so the raw-material subclass can find it and append
    // the supplier row.
    form->setObjectName(QStringLiteral("form"));
    form->addRow(QStringLiteral("&Lote"), edtLote);
    form->addRow(QStringLiteral("&Quantidade"), edtQuantidade);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(btnOK, 0, Qt::AlignRight);
    PrepararJanela(this, escala == 3 ? QStringLiteral("Alteração de Lote e Quantidade")
                                     : QStringLiteral("Alteração de Quantidade"));
    setMinimumWidth(360);
    edtLote->setFocus();
}

void TFrmAlteraQuantidade::BtnOKClick() {
    // LerQuantidade parses the text at the dialog's scale. Its possibly empty result goes to the
    // validator, which chooses the message for bad input.
    const auto quantidade = LerQuantidade(edtQuantidade->text(), escala_);
    if (const auto r = ValidarLinhaInventario(edtLote->text(), quantidade)) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        // The validation result names the offending field by object name, which is why each editor
        // sets one.
        if (auto* w = findChild<QWidget*>(r->campo)) w->setFocus();
        return;
    }
    // The lot is trimmed and the quantity is rescaled to exactly escala_ decimals. The supplier
    // comes from the virtual cnpjFornecedor, which is empty for medicines.
    LinhaInventario linha{edtLote->text().trimmed(), quantidade->rescaled(escala_), cnpjFornecedor()};
    if (gravar_) {
        try {
            gravar_(linha);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, windowTitle(), e.message());
            return;
        }
    }
    // resultado_ is set only here, after a successful write or when no callback was given.
    resultado_ = linha;
    accept();
}

TFrmAlteraQuantInsumo::TFrmAlteraQuantInsumo(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                             const QString& lote, const fb::Decimal& quantidade,
                                             const QString& cnpjFornecedor, GravarLinhaInventario gravar)
    : TFrmAlteraQuantidade(pai, lote, quantidade, std::move(gravar), 4), dm_(dm), sessao_(sessao) {
    edtFornecedor = new QLineEdit(this);
    edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
    edtFornecedor->setInputMask(QString::fromLatin1(MascaraCnpj) + QStringLiteral(";_"));
    // Only the digits are fed to the masked field, so the mask places the punctuation itself.
    edtFornecedor->setText(digitos(cnpjFornecedor));
    // The field is read-only, so the supplier changes only through BtnFornecedorClick.
    edtFornecedor->setReadOnly(true);
    btnFornecedor = new QPushButton(QStringLiteral("&Fornecedor..."), this);
    btnFornecedor->setObjectName(QStringLiteral("btnFornecedor"));
    btnFornecedor->setAutoDefault(false);
    connect(btnFornecedor, &QPushButton::clicked, this, [this] { BtnFornecedorClick(); });
    auto* linha = new QHBoxLayout;
    linha->addWidget(edtFornecedor, 1);
    linha->addWidget(btnFornecedor);
    // Appends the supplier row to the base dialog's form, found by the name the base set. If no
    // form with that name is found, the row is left out.
    if (auto* form = findChild<QFormLayout*>(QStringLiteral("form")))
        form->addRow(QStringLiteral("CNPJ do F&ornecedor"), linha);
    // The supplier row is added after the base's widgets, so the tab order is set again to run
    // lot, quantity, supplier, supplier button, OK.
    setTabOrder(edtLote, edtQuantidade);
    setTabOrder(edtQuantidade, edtFornecedor);
    setTabOrder(edtFornecedor, btnFornecedor);
    setTabOrder(btnFornecedor, btnOK);
}

QString TFrmAlteraQuantInsumo::cnpjFornecedor() const {
    return digitos(edtFornecedor->text());
}

void TFrmAlteraQuantInsumo::BtnFornecedorClick() {
    // The registry's current row is taken even when it closes without a choice.
    const auto f = registries::SelecionarFornecedor(this, dm_, sessao_);
    // An empty selection clears the CNPJ.
    edtFornecedor->setText(f ? digitos(f->cgc) : QString());
    edtLote->setFocus();
}

std::optional<LinhaInventario> AlterarQuantidade(QWidget* pai, const QString& lote, const fb::Decimal& quantidade,
                                                 const GravarLinhaInventario& gravar) {
    // The dialog runs modally on the stack, and it receives its own copy of gravar.
    TFrmAlteraQuantidade janela(pai, lote, quantidade, gravar);
    janela.exec();
    return janela.resultado();
}

std::optional<LinhaInventario> AlterarQuantInsumo(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                                  const QString& lote, const fb::Decimal& quantidade,
                                                  const QString& cnpjFornecedor, const GravarLinhaInventario& gravar) {
    TFrmAlteraQuantInsumo janela(pai, dm, sessao, lote, quantidade, cnpjFornecedor, gravar);
    janela.exec();
    return janela.resultado();
}

}  // namespace movements
