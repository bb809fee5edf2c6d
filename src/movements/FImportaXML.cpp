/*
 * Imports an NF-e XML file into an editable grid of LinhaImportacao rows, lets the user correct,
 * register and select them, and hands the selected items to TEntradas. ImportarArquivo reads the
 * file and calls ImportarNFe with a question callback and a progress callback, then stores the
 * note header and the rows. mostrar redraws the header and every row; mostrarLinha rebuilds one
 * row's cells and combo boxes. Cell edits go through EditarCelula, which validates a copy of the
 * row before storing it. The carregando_ flag keeps itemChanged from treating redraws as edits.
 * BtnLancarClick checks the rows, ensures the supplier exists and passes the header and items to
 * entradas_.
 */
#include "movements/FImportaXML.h"

#include "common/Dialogs.h"
#include "common/FProgresso.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "movements/FEntradas.h"
#include "movements/URegrasEntradas.h"
#include "registries/FCadProduto.h"
#include "registries/UPesquisaProdutos.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace movements {

namespace {

const QString kTitulo = QStringLiteral("Importação de XML de Notas Fiscais");
const QString kFalha = QStringLiteral("Falha na importação do arquivo XML: ");

// Colour for each row status, used on the X cell and the status label. NaoSelecionada returns an
// invalid QColor, which callers treat as "no colour".
QColor corStatus(StatusLinha s) {
    switch (s) {
        case StatusLinha::NaoCadastrado:
            return QColor(0x80, 0x00, 0x80);
        case StatusLinha::RegistroInvalido:
            return QColor(0x00, 0x00, 0xFF);
        case StatusLinha::SemClasse:
            return QColor(0xFF, 0x00, 0x00);
        case StatusLinha::ClassesDistintas:
            return QColor(0x80, 0x00, 0x00);
        case StatusLinha::Ok:
            return QColor(0x00, 0x80, 0x00);
        case StatusLinha::NaoSelecionada:
            break;
    }
    return QColor();
}

QLineEdit* somenteLeitura(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

}  // namespace

TFrmImportaXML::TFrmImportaXML(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, TEntradas& entradas)
    : QDialog(pai), dm_(dm), sessao_(sessao), entradas_(entradas) {
    setObjectName(QStringLiteral("TFrmImportaXML"));
    PrepararJanela(this, kTitulo);
    auto* cab = new QGridLayout;
    EdtDataNota = somenteLeitura(this, "EdtDataNota");
    EdtNumeroNota = somenteLeitura(this, "EdtNumeroNota");
    EdtFornecedor = somenteLeitura(this, "EdtFornecedor");
    EdtRazaoSocial = somenteLeitura(this, "EdtRazaoSocial");
    EdtNomeFantasia = somenteLeitura(this, "EdtNomeFantasia");
    LblTipoEntrada = new QLabel(this);
    LblTipoEntrada->setObjectName(QStringLiteral("LblTipoEntrada"));
    cab->addWidget(new QLabel(QStringLiteral("Data da Nota"), this), 0, 0);
    cab->addWidget(EdtDataNota, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("N° da Nota"), this), 0, 2);
    cab->addWidget(EdtNumeroNota, 0, 3);
    cab->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 4);
    cab->addWidget(EdtFornecedor, 0, 5);
    cab->addWidget(new QLabel(QStringLiteral("Razão Social"), this), 1, 0);
    cab->addWidget(EdtRazaoSocial, 1, 1, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), this), 1, 4);
    cab->addWidget(EdtNomeFantasia, 1, 5);
    cab->addWidget(LblTipoEntrada, 2, 0, 1, 6);

    // Nine columns, addressed everywhere through the Col* constants.
    Grade = new QTableWidget(0, 9, this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Código"), QStringLiteral("Registro MS"),
                                      QStringLiteral("Descrição"), QStringLiteral("Lote"), QStringLiteral("Quantidade"),
                                      QStringLiteral("Unidade"), QStringLiteral("Vencimento"),
                                      QStringLiteral("Classe Terapêutica")});
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
    LblStatus = new QLabel(QStringLiteral("Status do Produto"), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));

    BtnImportar = new QPushButton(QStringLiteral("&Importar Arquivo XML"), this);
    BtnNovo = new QPushButton(QStringLiteral("&Novo Medicamento"), this);
    BtnOutroCodigo = new QPushButton(QStringLiteral("Produto cadastrado com &outro código"), this);
    BtnMarcar = new QPushButton(QStringLiteral("&Marcar Todos"), this);
    BtnDesmarcar = new QPushButton(QStringLiteral("&Desmarcar Todos"), this);
    RbTodos = new QRadioButton(QStringLiteral("Exibir &Todos"), this);
    RbMarcados = new QRadioButton(QStringLiteral("Exibir M&arcados"), this);
    RbDesmarcados = new QRadioButton(QStringLiteral("Exibir D&esmarcados"), this);
    BtnLancar = new QPushButton(QStringLiteral("&Lançar Produtos Selecionados"), this);
    auto* fechar = new QPushButton(QStringLiteral("&Sair"), this);
    RbTodos->setChecked(true);
    // Auto-default is turned off so a focused button does not become the dialog's default for
    // Enter.
    for (auto* b : {BtnImportar, BtnNovo, BtnOutroCodigo, BtnMarcar, BtnDesmarcar, BtnLancar, fechar})
        b->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    for (auto* b : {BtnImportar, BtnNovo, BtnOutroCodigo, BtnMarcar, BtnDesmarcar}) botoes->addWidget(b);
    auto* filtros = new QHBoxLayout;
    for (auto* b : {RbTodos, RbMarcados, RbDesmarcados}) filtros->addWidget(b);
    filtros->addStretch();
    filtros->addWidget(BtnLancar);
    filtros->addWidget(fechar);
    auto* corpo = new QVBoxLayout(this);
    corpo->addLayout(cab);
    corpo->addLayout(botoes);
    corpo->addWidget(Grade, 1);
    corpo->addWidget(LblStatus);
    corpo->addLayout(filtros);
    resize(1100, 640);

    connect(BtnImportar, &QPushButton::clicked, this, &TFrmImportaXML::BtnImportarClick);
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmImportaXML::BtnNovoClick);
    connect(BtnOutroCodigo, &QPushButton::clicked, this, &TFrmImportaXML::BtnOutroCodigoClick);
    connect(BtnMarcar, &QPushButton::clicked, this, [this] { MarcarTodos(true); });
    connect(BtnDesmarcar, &QPushButton::clicked, this, [this] { MarcarTodos(false); });
    connect(BtnLancar, &QPushButton::clicked, this, [this] { BtnLancarClick(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    for (auto* b : {RbTodos, RbMarcados, RbDesmarcados})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button turned off as well; only the one turned on refilters.
            if (on) filtrar();
        });
    connect(Grade, &QTableWidget::currentCellChanged, this, [this] { atualizarStatus(); });
    Grade->installEventFilter(this);
    connect(Grade, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // A click on the X column toggles that row's selection, the same as Space in eventFilter.
        if (c == ColX) AlternarSelecao(r);
    });
    connect(Grade, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Items set during a redraw also emit itemChanged; carregando_ ignores them. The X column
        // changes only through AlternarSelecao.
        if (carregando_ || it->column() == ColX) return;
        // A refused edit redraws the row from linhas_, replacing the text the user typed.
        if (!EditarCelula(it->row(), it->column(), it->text())) mostrarLinha(it->row());
    });
    // The first draw shows an empty header and disables Marcar, Desmarcar and Lançar until rows
    // exist.
    mostrar();
}

bool TFrmImportaXML::eventFilter(QObject* o, QEvent* e) {
    // Space on the "X" column toggles the selection from the keyboard.
    if (o == Grade && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
        Grade->currentColumn() == ColX) {
        AlternarSelecao(Grade->currentRow());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

int TFrmImportaXML::linhaAtual() const {
    return Grade->currentRow();
}

void TFrmImportaXML::BtnImportarClick() {
    // Asks before discarding rows that are already imported; "no" keeps the current import.
    if (!linhas_.empty() &&
        !Dialogs::instance().question(this, kTitulo,
                                      QStringLiteral("Já existe uma importação de nota em andamento. Deseja cancelá-la "
                                                     "e iniciar uma nova importação?")))
        return;
    const QString caminho = Dialogs::instance().openFile(
        this, QStringLiteral("Selecione a NFE"), dm_.configuracao().pasta(),
        QStringLiteral("Arquivos XML (*.XML *.xml);;Arquivos NFE (*-nfe.XML *-nfe.xml);;Todos os Arquivos (*)"));
    // A cancelled file dialog returns an empty path and changes nothing.
    if (caminho.isEmpty()) return;
    ImportarArquivo(caminho);
}

bool TFrmImportaXML::ImportarArquivo(const QString& caminho) {
    // State is cleared and shown before the file is read, so a file that fails to open leaves an
    // empty screen.
    linhas_.clear();
    nota_ = NotaNFe{};
    tipoEntrada_.clear();
    mostrar();
    QByteArray conteudo;
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            Dialogs::instance().error(this, kTitulo, kFalha + f.errorString());
            return false;
        }
        // The size is checked before readAll, so a file over TamanhoMaximoNFe is never loaded.
        if (f.size() > TamanhoMaximoNFe) {
            Dialogs::instance().error(this, kTitulo, kFalha + QStringLiteral("o arquivo é grande demais"));
            return false;
        }
        conteudo = f.readAll();
    }
    auto* progresso = new TProgresso(this);
    progresso->setText(QStringLiteral("Aguarde... Importando produtos!"));
    ResultadoImportacao r;
    try {
        r = ImportarNFe(
            dm_, sessao_.bancoCompartilhado, sessao_.cnpj, conteudo,
            [this, progresso](const QString& p) {
                // The progress window is hidden before the question so it cannot cover it; the
                // progress callback shows it again on its next call.
                progresso->hide();
                const bool sim = Dialogs::instance().question(this, kTitulo, p);
                return sim;
            },
            [progresso](int atual, int total) {
                if (!progresso->isVisible()) progresso->show();
                progresso->setMaximum(total);
                progresso->setPosition(atual);
                // Events are processed every 50 items to keep the window painting; for example,
                // items 50 and 100 of 230 repaint, item 101 does not.
                if (atual % 50 == 0) progresso->processEvents();
            });
    } catch (const fb::Error& e) {
        // A database error is turned into r.erro and shown after the redraw, prefixed with kFalha.
        r.erro = e.message();
    }
    progresso->close();
    nota_ = r.nota;
    dataNota_ = r.dataNota;
    tipoEntrada_ = r.tipoEntrada;
    linhas_ = r.linhas;
    // Without a header the note is reset, so mostrar, which judges the header by nNF, shows empty
    // header fields.
    if (!r.cabecalho) nota_ = NotaNFe{};
    mostrar();
    if (!r.erro.isEmpty()) Dialogs::instance().error(this, kTitulo, kFalha + r.erro);
    // Returns whether a header was read, not whether the import was free of errors.
    return r.cabecalho;
}

void TFrmImportaXML::mostrar() {
    // carregando_ stays set while the cells are filled, so no itemChanged is taken as an edit.
    carregando_ = true;
    const bool temCab = !nota_.nNF.isEmpty();
    EdtDataNota->setText(temCab ? DataParaTexto(dataNota_) : QString());
    EdtNumeroNota->setText(nota_.nNF);
    EdtFornecedor->setText(FormataCnpj(nota_.cnpjEmitente));
    EdtRazaoSocial->setText(nota_.xNome);
    EdtNomeFantasia->setText(nota_.xFant);
    LblTipoEntrada->setText(!temCab                              ? QString()
                            : tipoEntrada_ == QLatin1String("T") ? QStringLiteral("Entrada originada por transferência")
                                                                 : QStringLiteral("Entrada originada por compra"));
    // The row count is set before each row is drawn, so setItem finds its row.
    Grade->setRowCount(int(linhas_.size()));
    for (int i = 0; i < int(linhas_.size()); ++i) mostrarLinha(i);
    carregando_ = false;
    const bool vazia = linhas_.empty();
    BtnMarcar->setEnabled(!vazia);
    BtnDesmarcar->setEnabled(!vazia);
    BtnLancar->setEnabled(!vazia);
    // Filtering runs after the rows exist so hiding matches their Selecionar values; the status
    // label then follows the current row.
    filtrar();
    atualizarStatus();
}

void TFrmImportaXML::mostrarLinha(int i) {
    // The previous flag is saved and restored because mostrarLinha is called both inside mostrar,
    // where it is already set, and on its own.
    const bool antes = carregando_;
    carregando_ = true;
    const LinhaImportacao& l = linhas_[size_t(i)];
    auto celula = [&](int c, const QString& t, bool editavel) {
        auto* it = new QTableWidgetItem(t);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editavel) f |= Qt::ItemIsEditable;
        it->setFlags(f);
        Grade->setItem(i, c, it);
        return it;
    };
    auto* x = celula(ColX, QString(), false);
    // The check box shows Selecionar, and the background shows the row's status colour.
    x->setCheckState(l.Selecionar ? Qt::Checked : Qt::Unchecked);
    const QColor cor = corStatus(Status(l));
    if (cor.isValid()) x->setBackground(cor);
    celula(ColCodigo, l.CodigoProduto, false);
    celula(ColRegistro, FormataRegistroMS(l.RegistroMS), true);
    celula(ColDescricao, l.Produto, false);
    celula(ColLote, l.Lote, true);
    // Quantity is shown with 6 decimals and cannot be edited.
    celula(ColQuantidade, NumeroParaTexto(l.Quantidade, 6, false), false);
    celula(ColUnidade, l.UnidadeMedida, false);
    celula(ColVencimento, DataParaTexto(l.Vencimento), true);
    celula(ColClasse, l.ClasseTerapeutica, false);
    auto combo = [&](int c, const QStringList& opcoes, const QString& atual) {
        auto* cb = new QComboBox(Grade);
        cb->addItems(opcoes);
        // A value not among the options gives index -1, leaving the combo box empty.
        cb->setCurrentIndex(opcoes.indexOf(atual));
        Grade->setCellWidget(i, c, cb);
        // activated fires only on a user's choice, never on setCurrentIndex, so building the combo
        // starts no edit. Each redraw makes a new combo that captures the row and column.
        connect(cb, &QComboBox::activated, this, [this, i, c, cb] {
            // A refused choice redraws the row, restoring the stored value in a new combo.
            if (!EditarCelula(i, c, cb->currentText())) mostrarLinha(i);
        });
    };
    combo(ColUnidade, {QStringLiteral("Caixa"), QStringLiteral("Frasco")}, l.UnidadeMedida);
    combo(ColClasse, {QStringLiteral("Antimicrobiano"), QStringLiteral("Controlado")}, l.ClasseTerapeutica);
    carregando_ = antes;
}

bool TFrmImportaXML::EditarCelula(int linha, int coluna, const QString& valor) {
    // Rows outside linhas_ are refused.
    if (linha < 0 || linha >= int(linhas_.size())) return false;
    // The edit is applied to a copy, so a refusal at any step leaves linhas_ unchanged.
    LinhaImportacao nova = linhas_[size_t(linha)];
    switch (coluna) {
        case ColRegistro:
            // The registration keeps what ExtraiNumero returns, cut to 13 characters.
            nova.RegistroMS = ExtraiNumero(valor).left(13);
            break;
        case ColLote:
            // The lot is trimmed, uppercased and cut to 20 characters.
            nova.Lote = valor.trimmed().toUpper().left(20);
            break;
        case ColVencimento: {
            const QDate d = TextoParaData(valor.trimmed());
            // Blank text passes this check; only non-blank text that does not read as a date is
            // refused.
            if (!valor.trimmed().isEmpty() && !d.isValid()) {
                Dialogs::instance().information(this, kTitulo, QStringLiteral("Data Inválida!!!"));
                return false;
            }
            nova.Vencimento = d;
            break;
        }
        case ColUnidade:
            // Only the two combo options are accepted.
            if (valor != QLatin1String("Caixa") && valor != QLatin1String("Frasco")) return false;
            nova.UnidadeMedida = valor;
            break;
        case ColClasse:
            if (valor != QLatin1String("Antimicrobiano") && valor != QLatin1String("Controlado")) return false;
            nova.ClasseTerapeutica = valor;
            break;
        // Other columns are not editable here, so their edits are refused and redrawn.
        default:
            return false;
    }
    QString registrada;
    try {
        // Reads the class already stored for the row's registration so ValidarEdicao can compare
        // it with the edited row.
        registrada = ClasseDoRegistro(dm_, nova.RegistroMS);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return false;
    }
    if (const auto r = ValidarEdicao(nova, registrada)) {
        Dialogs::instance().information(this, kTitulo, r->mensagem);
        return false;
    }
    linhas_[size_t(linha)] = nova;
    AtualizarClasseDistinta(linhas_, linha);
    // Rows sharing the new registration are redrawn along with the edited row, so changes
    // AtualizarClasseDistinta made to them show.
    for (int i = 0; i < int(linhas_.size()); ++i)
        if (linhas_[size_t(i)].RegistroMS == nova.RegistroMS || i == linha) mostrarLinha(i);
    atualizarStatus();
    return true;
}

void TFrmImportaXML::AlternarSelecao(int linha) {
    if (linha < 0 || linha >= int(linhas_.size())) return;
    linhas_[size_t(linha)].Selecionar = !linhas_[size_t(linha)].Selecionar;
    mostrarLinha(linha);
    atualizarStatus();
}

void TFrmImportaXML::MarcarTodos(bool marcar) {
    for (auto& l : linhas_) l.Selecionar = marcar;
    // A full redraw is used so the filter hides or shows rows by their new marks.
    mostrar();
}

void TFrmImportaXML::atualizarStatus() {
    const int i = Grade->currentRow();
    const bool valida = i >= 0 && i < int(linhas_.size());
    const StatusLinha s = valida ? Status(linhas_[size_t(i)]) : StatusLinha::NaoSelecionada;
    LblStatus->setText(TextoStatus(s));
    const QColor cor = corStatus(s);
    // Without a status the panel keeps the theme's text colour, readable on light and dark themes.
    LblStatus->setStyleSheet(cor.isValid() ? QStringLiteral("color: %1; font-weight: bold;").arg(cor.name())
                                           : QString());
    // "Novo" and "Outro código" are only enabled for a selected row whose product is not
    // registered.
    const bool semCadastro = valida && linhas_[size_t(i)].Selecionar && !linhas_[size_t(i)].ProdutoCadastrado;
    BtnNovo->setEnabled(semCadastro);
    BtnOutroCodigo->setEnabled(semCadastro);
}

void TFrmImportaXML::filtrar() {
    for (int i = 0; i < int(linhas_.size()); ++i) {
        const bool sel = linhas_[size_t(i)].Selecionar;
        // A row is hidden when "Marcados" is on and it is unmarked, or "Desmarcados" is on and it
        // is marked.
        Grade->setRowHidden(i, (RbMarcados->isChecked() && !sel) || (RbDesmarcados->isChecked() && sel));
    }
}

void TFrmImportaXML::marcarCadastrado(int i, const QString& codigo) {
    const ProdutoImportado p = ConsultarProdutoImportado(dm_, sessao_.bancoCompartilhado, codigo);
    // When the product is still not registered, for example because the registration window was
    // closed, the row is left as it was.
    if (!p.cadastrado) return;
    LinhaImportacao& l = linhas_[size_t(i)];
    l.CodigoProduto = codigo;
    l.ProdutoCadastrado = true;
    l.Produto = p.nome;
    mostrarLinha(i);
    atualizarStatus();
}

void TFrmImportaXML::BtnNovoClick() {
    const int i = linhaAtual();
    if (i < 0 || i >= int(linhas_.size())) return;
    // A copy is taken before the registration window opens, and the lambda reads it by reference.
    const LinhaImportacao l = linhas_[size_t(i)];
    try {
        // The registration window opens only for a product that is still missing; marcarCadastrado
        // then checks the code again either way.
        if (!ConsultarProdutoImportado(dm_, sessao_.bancoCompartilhado, l.CodigoProduto).cadastrado) {
            AbrirJanela(this, [&](QWidget* p) -> QDialog* {
                auto* j = new registries::TCadProduto(p, dm_, sessao_);
                // New-record mode is started before the fields are filled; the name is cut to 50
                // characters.
                j->BtnNovoClick();
                j->edtCodigo->setText(l.CodigoProduto);
                j->edtProduto->setText(l.Produto.left(50));
                j->PreencherRegistroMS(l.RegistroMS);
                return j;
            });
        }
        marcarCadastrado(i, l.CodigoProduto);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
}

void TFrmImportaXML::BtnOutroCodigoClick() {
    const int i = linhaAtual();
    if (i < 0 || i >= int(linhas_.size())) return;
    // An empty result, as when the choice is cancelled, leaves the row unchanged.
    if (const auto p = registries::EscolherProduto(this, dm_, sessao_)) {
        LinhaImportacao& l = linhas_[size_t(i)];
        l.CodigoProduto = p->codigo;
        l.Produto = p->produto;
        l.ProdutoCadastrado = true;
        mostrarLinha(i);
        atualizarStatus();
    }
}

bool TFrmImportaXML::BtnLancarClick() {
    // The view switches to marked rows; each refusal below switches back to all rows.
    RbMarcados->setChecked(true);
    if (ItensParaEntrada(linhas_).empty()) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Não foi selecionado nenhum produto!!!"));
        RbTodos->setChecked(true);
        return false;
    }
    if (const int n = ContarInconsistencias(linhas_); n > 0) {
        Dialogs::instance().information(this, kTitulo,
                                        QStringLiteral("Foram encontrada(s) %1 inconsistência(s)!!! Você deve fazer a "
                                                       "correção antes de efetuar o lançamento!!!")
                                            .arg(n));
        RbTodos->setChecked(true);
        return false;
    }
    // The rows obey the limits of a typed item: the first refusal is shown on its row.
    const TransferenciaImportacao t = ValidarTransferencia(linhas_);
    if (t.recusa) {
        Dialogs::instance().information(this, kTitulo, t.recusa->mensagem);
        RbTodos->setChecked(true);
        // The refusal's field name is mapped to a grid column; any other name goes to Código.
        const int coluna = t.recusa->campo == QLatin1String("EdtQuantidade") ? ColQuantidade
                           : t.recusa->campo == QLatin1String("EdtLote")     ? ColLote
                           : t.recusa->campo == QLatin1String("CmbClasse")   ? ColClasse
                           : t.recusa->campo == QLatin1String("EdtRegistro") ? ColRegistro
                                                                             : ColCodigo;
        // The cursor is put on the refused row and column so the user can correct it at once.
        Grade->setCurrentCell(t.linha, coluna);
        Grade->setFocus();
        return false;
    }
    const std::vector<ItemEntrada>& itens = t.itens;
    try {
        // The supplier from the note's CNPJ and names is ensured before any item is passed on; a
        // failure stops the launch.
        GarantirFornecedor(dm_, nota_.cnpjEmitente, nota_.xFant, nota_.xNome);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return false;
    }
    CabecalhoEntrada cab;
    cab.Origem = tipoEntrada_;
    cab.CnpjFornecedor = nota_.cnpjEmitente;
    cab.DataNota = dataNota_;
    cab.DataRecebimento = dm_.DataServidor();
    cab.NumeroNota = nota_.nNF;
    auto* progresso = new TProgresso(this);
    progresso->setText(QStringLiteral("Aguarde... Gravando Produtos!"));
    progresso->show();
    // The progress window stays up while entradas_ receives the header and the checked items; the
    // dialog then closes with accept.
    entradas_.ReceberImportacao(cab, itens);
    progresso->close();
    accept();
    return true;
}

}  // namespace movements
