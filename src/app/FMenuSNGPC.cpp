/*
 * Builds the program's main window: a menu bar whose entries each run a routine with the data
 * module and a session, a row of large buttons that open the same menus as floating panels, a
 * status bar of coloured lights, and a side panel that may load a notice page. Menus, submenus,
 * entries and buttons are registered by caption in maps, and later steps look them up by caption
 * or by "menu/entry" key instead of holding pointers. The constructor builds the widgets and
 * restores stored choices. The first show defers PrimeiraExibicao, which checks the company data,
 * applies permissions and starts the notice panel and status thread. Closing clears flags in the
 * configuration, may run the automatic backup and then emits fechada.
 */
#include "app/FMenuSNGPC.h"

#include "app/FAbout.h"
#include "app/FCadSenha.h"
#include "app/FCadastro.h"
#include "app/FConfigData.h"
#include "app/FConfigReceitaBranca.h"
#include "app/FFuncionarios.h"
#include "app/FInstrucoes.h"
#include "app/UAcessoFuncoes.h"
#include "app/UConfigData.h"
#include "app/UEmpresa.h"
#include "app/UMenuSNGPC.h"
#include "app/URegrasEmpresa.h"
#include "app/UUsuarios.h"
#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/UDatacliente.h"
#include "data/URegrasMovimentacao.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#if __has_include(<QtWebEngineWidgets/QWebEngineView>)
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineWidgets/QWebEngineView>
// Defined only when the web engine headers can be included; the notice browser, its profile and
// the profile's deletion in the destructor are compiled only under this flag.
#define FV_COM_WEBENGINE 1
#endif

namespace app {

namespace {

// Used as the title of every dialog here and as the window caption until PrimeiraExibicao replaces
// it with one naming the active user.
const QString kTitulo = QStringLiteral("Farmavigil");
// Shown just before the window closes because the company data is still incomplete after the
// company window.
const QString kInconsistencia = QStringLiteral(
    "Inconsistência no sistema!!! Um ou mais campos obrigatórios não foram gravados!!! O Sistema será fechado!!!");
// Shared by "Finalizar Inventário no Programa" and "Configuração de Datas de Envio" when no
// inventory is recorded.
const QString kSemInventario = QStringLiteral("O inventário ainda não foi confirmado ou já foi finalizado!!!");

// The menu captions with their Alt-letter, one letter per menu of the menu bar.
QString rotulo(const QString& titulo) {
    // The eleven top-level captions get distinct letters (C, O, I, E, S, P, R, L, A, B, U), so Alt
    // plus a letter matches exactly one menu. The same labels are used on the button bar. Submenus
    // never pass through this table.
    static const QHash<QString, QString> rotulos = {
        {QStringLiteral("Cadastros"), QStringLiteral("&Cadastros")},
        {QStringLiteral("Configurações"), QStringLiteral("C&onfigurações")},
        {QStringLiteral("Inventário"), QStringLiteral("&Inventário")},
        {QStringLiteral("Entradas"), QStringLiteral("&Entradas")},
        {QStringLiteral("Saídas"), QStringLiteral("&Saídas")},
        {QStringLiteral("Perdas"), QStringLiteral("&Perdas")},
        {QStringLiteral("Correções"), QStringLiteral("Co&rreções")},
        {QStringLiteral("Relatórios"), QStringLiteral("Re&latórios")},
        {QStringLiteral("Enviar Arquivo"), QStringLiteral("Enviar &Arquivo")},
        {QStringLiteral("Backup"), QStringLiteral("&Backup")},
        {QStringLiteral("Ajuda e Suporte"), QStringLiteral("Aj&uda e Suporte")},
    };
    // A caption that is not in the table comes back unchanged, with no mnemonic.
    return rotulos.value(titulo, titulo);
}

// A caption without its mnemonic marker.
QString semMnemonico(QString texto) {
    // An '&' is removed only when no '&' follows it, so "C&onfigurações" becomes "Configurações"
    // while an escaped "A&&B" keeps one ampersand as "A&B". This lets keys built from menu titles
    // match the plain captions used in the code.
    static const QRegularExpression marca(QStringLiteral("&(?!&)"));
    return texto.remove(marca);
}

QString chave(const QString& menu, const QString& entrada) {
    // For example chave("Configurações", "Backup") gives "Configurações/Backup", the key under
    // which novoMenu registers that submenu's action.
    return menu + QLatin1Char('/') + entrada;
}

// An identifier made of the letters and digits of a caption.
QString identificador(const QString& texto) {
    QString s;
    // NFD splits an accented letter into its base letter and a combining mark. The mark is not a
    // letter, and the ASCII test drops anything else outside 0–127. So "Configurações" gives
    // "Configuracoes" and "N° Sequencial da Receita Branca" gives "NSequencialdaReceitaBranca".
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128) s += c;
    return s;
}

QPixmap circulo(const QColor& cor) {
    // The circle is drawn 14 pixels wide, 1 pixel inside the 16-pixel transparent square, so the
    // antialiased edge is not clipped.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A light rim keeps the black light visible on the dark theme.
    g.setPen(cor.lightness() < 60 ? QColor(0x9e, 0x9e, 0x9e) : cor.darker(160));
    // Lightness runs from 0 to 255. Of the four lights only the black one (gray 0x20, lightness
    // 32) is below 60 and gets the grey rim. Green, yellow and red, at 115, 134 and 129, get a
    // darker outline of their own colour.
    g.setBrush(cor);
    g.drawEllipse(1, 1, 14, 14);
    return p;
}

// Removes a folder with everything in it, clearing read-only attributes first; errors are ignored.
void apagarPasta(const QString& pasta) {
    // A missing path or a plain file leaves everything untouched.
    if (!QFileInfo(pasta).isDir()) return;
    // Hidden and system entries are included and the walk goes into every subfolder, so no entry
    // keeps its read-only flag.
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // The owner bits are OR-ed onto the existing permissions, so no flag is taken away, and
        // removeRecursively can then delete entries that were read-only.
        QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteOwner | QFile::ReadOwner | QFile::ExeOwner);
    }
    // The folder itself also needs write and execute permission before its entries can be removed.
    QFile::setPermissions(pasta, QFile::permissions(pasta) | QFile::WriteOwner | QFile::ExeOwner);
    // The result is not checked; entries that cannot be removed simply stay.
    QDir(pasta).removeRecursively();
}

}  // namespace

// Menus are built first because the restore steps below look up grupoBackup_ and entries by key.
// The central area stacks the button bar above a row holding the stretching company caption area
// and a notice panel fixed at 380 pixels.
TF_MenuSNGPC::TF_MenuSNGPC(data::TDatacliente& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setObjectName(QStringLiteral("TF_MenuSNGPC"));
    setWindowTitle(kTitulo);
    resize(1180, 760);
    // A replaceable callable: closeEvent passes true for mode 2 (copy to the pendrive). It builds
    // its session with sessao() at call time, not at construction.
    executarBackupAutomatico = [this](bool copiar) { funcoes::BackupAutomatico(this, dm_, sessao(), copiar); };

    criarMenus();
    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("pnlCentro"));
    auto* lay = new QVBoxLayout(centro);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    barraBotoes_ = new QFrame(centro);
    barraBotoes_->setObjectName(QStringLiteral("barraBotoes"));
    lay->addWidget(barraBotoes_);
    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    area_ = new QWidget(centro);
    area_->setObjectName(QStringLiteral("pnlFundo"));
    auto* layArea = new QVBoxLayout(area_);
    layArea->addStretch();
    empresa_ = new QLabel(area_);
    empresa_->setObjectName(QStringLiteral("lblEmpresa"));
    empresa_->setAlignment(Qt::AlignCenter);
    QFont f = empresa_->font();
    f.setPointSize(22);
    f.setBold(true);
    empresa_->setFont(f);
    auto* sub = new QLabel(QStringLiteral("SNGPC - Sistema Nacional de Gerenciamento de Produtos Controlados"), area_);
    sub->setAlignment(Qt::AlignCenter);
    layArea->addWidget(empresa_);
    layArea->addWidget(sub);
    layArea->addStretch();
    corpo->addWidget(area_, 1);
    avisos_ = new QFrame(centro);
    avisos_->setObjectName(QStringLiteral("pnlAvisos"));
    avisos_->setFixedWidth(380);
    auto* layAvisos = new QVBoxLayout(avisos_);
    layAvisos->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(avisos_);
    lay->addLayout(corpo, 1);
    setCentralWidget(centro);
    // A mouse press delivered to the central widget or the background area, rather than taken by a
    // child, closes the open panels through eventFilter.
    centro->installEventFilter(this);
    area_->installEventFilter(this);
    criarBotoes();
    criarBarraStatus();
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // F10 does the same as the "Ativar/Desativar Painel de Aviso F10" menu entry.
    connect(f10, &QShortcut::activated, this, &TF_MenuSNGPC::AlternarPainelAvisos);

    // 1-2. Stored choices: backup mode, theme, search after Enter.
    const data::Configuracao cfg(dm_.configuracao().pasta());
    const int modo = cfg.backupAutomatico();
    // Only the action whose data equals the stored mode is checked. A stored value other than 0, 1
    // or 2 leaves all three unchecked.
    for (QAction* a : grupoBackup_->actions()) a->setChecked(a->data().toInt() == modo);
    const bool escuro = cfg.temaEscuro();
    // The theme actions are in an exclusive group, so checking one unchecks the other.
    acao(QStringLiteral("Configuração do Tema"), escuro ? QStringLiteral("Tema Escuro") : QStringLiteral("Tema Claro"))
        ->setChecked(true);
    AplicarTema(escuro);
    // aplicarEstilo follows AplicarTema here, in the same order as TemaClick, so the button-bar
    // sheet is set after the theme.
    aplicarEstilo();
    // Kept in VarPesquisaAposEnter and copied into every session built by sessao().
    VarPesquisaAposEnter = cfg.pesquisaAposEnter();
    acao(QStringLiteral("Configurações"), QStringLiteral("Pesquisar após o ENTER"))->setChecked(VarPesquisaAposEnter);

    // 3. Maximised; the SNGPC credentials.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Loads the credentials and the company caption before the window is first shown.
    AtualizarCredenciais();

    // 4-5. Registrations of the class register and of the stock.
    PreencherClassesTerapeuticas(dm_);
    PreencherRegistrosEstoque(dm_);
}

TF_MenuSNGPC::~TF_MenuSNGPC() {
    // The web page goes before its profile.
    delete navegador_;
    navegador_ = nullptr;
#ifdef FV_COM_WEBENGINE
    // perfil_ has no parent, so it is deleted here. The view is a child of avisos_, so the base
    // class would destroy it only after this body has run. Deleting it first means its page never
    // outlives the profile it uses.
    delete perfil_;
#endif
}

// ------------------------------------------------------------------ building

QMenu* TF_MenuSNGPC::novoMenu(const QString& titulo, QMenu* pai) {
    // A top-level menu gets its Alt label through rotulo; a submenu keeps its plain title.
    QMenu* m = pai ? pai->addMenu(titulo) : menuBar()->addMenu(rotulo(titulo));
    m->setObjectName(QStringLiteral("mnu") + identificador(titulo));
    if (pai) {
        // Submenus are stored by title alone, and top-level menus in a separate map. "Backup"
        // therefore exists both as a top-level menu and as the submenu under "Configurações"
        // without the two colliding.
        submenus_.insert(titulo, m);
        // The parent's title carries its mnemonic ("C&onfigurações"). It is stripped so the key
        // reads "Configurações/Backup" and acao() can return the submenu's action.
        acoes_.insert(chave(semMnemonico(pai->title()), titulo), m->menuAction());
    } else {
        menus_.insert(titulo, m);
    }
    return m;
}

// Registers the action under "menu title without mnemonic/entry text", for example
// "Cadastros/Medicamentos", so acao() can find it later.
QAction* TF_MenuSNGPC::entrada(QMenu* menu, const QString& texto, std::function<void()> acao) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QStringLiteral("act") + identificador(texto));
    acoes_.insert(chave(semMnemonico(menu->title()), texto), a);
    // The panels are closed before the callback runs. This happens whether the entry was picked
    // from the menu bar, from a panel button, or through trigger(), so no panel is left over
    // whatever the entry opens.
    connect(a, &QAction::triggered, this, [this, acao = std::move(acao)] {
        FecharPaineis();
        acao();
    });
    return a;
}

// The order of the entries here is also their order in the panels, since criarPainel walks
// menu->actions(). Each callback builds a fresh sessao() at click time.
void TF_MenuSNGPC::criarMenus() {
    using namespace funcoes;
    QMenu* m = novoMenu(QStringLiteral("Cadastros"));
    entrada(m, QStringLiteral("Medicamentos"), [this] { CadastroProdutos(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Insumos"), [this] { CadastroInsumos(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Laboratórios"), [this] { CadastroLaboratorios(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Fornecedores"), [this] { CadastroFornecedores(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Compradores"), [this] { CadastroCompradores(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Prescritores"), [this] { CadastroPrescritores(this, dm_, sessao()); });

    m = novoMenu(QStringLiteral("Configurações"));
    entrada(m, QStringLiteral("Dados da Empresa"), [this] { DadosEmpresaClick(); });
    entrada(m, QStringLiteral("Usuários"), [this] { UsuariosClick(); });
    entrada(m, QStringLiteral("Altera Senha do Usuário Atual"), [this] { AlteraSenhaClick(); });
    QMenu* backup = novoMenu(QStringLiteral("Backup"), m);
    grupoBackup_ = new QActionGroup(this);
    // The number is stored as each action's data, and the constructor and BackupAutomaticoClick
    // compare it with the stored mode. Mode 2 copies to the pendrive, 1 does not copy, and 0 turns
    // the backup off.
    const std::pair<int, QString> modos[] = {
        {2, QStringLiteral("Executar o backup automático neste computador e copiar para o PENDRIVE")},
        {1, QStringLiteral("Executar o backup automático neste computador e NÃO copiar para o PENDRIVE")},
        {0, QStringLiteral("Desativar o backup automático neste computador")},
    };
    for (const auto& [modo, texto] : modos) {
        QAction* a = entrada(backup, texto, [this, modo] { BackupAutomaticoClick(modo); });
        a->setCheckable(true);
        a->setData(modo);
        grupoBackup_->addAction(a);
    }
    entrada(m, QStringLiteral("N° Sequencial da Receita Branca"), [this] { ReceitaBrancaClick(); });
    entrada(m, QStringLiteral("Protocolo de Comunicação"), [this] { ProtocoloComunicacao(this, dm_, sessao()); });
    QAction* pesquisa = entrada(m, QStringLiteral("Pesquisar após o ENTER"), [this] {
        // The checked state is read at click time. When the menu triggers a checkable action, it
        // has already toggled the state, so the value passed is the new one.
        PesquisarAposEnterClick(
            acao(QStringLiteral("Configurações"), QStringLiteral("Pesquisar após o ENTER"))->isChecked());
    });
    pesquisa->setCheckable(true);
    entrada(m, QStringLiteral("Configuração de Datas de Envio"), [this] { ConfiguracaoDatasClick(); });

    m = novoMenu(QStringLiteral("Inventário"));
    entrada(m, QStringLiteral("Cadastrar Inventário"), [this] { CadastrarInventario(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Importar Inventário da ANVISA"), [this] {
        // Importing is refused once an inventory is recorded; it must first be finalised in the
        // program.
        if (inventarioGravado()) {
            Dialogs::instance().information(this, kTitulo,
                                            QStringLiteral("Seu inventário já está confirmado!!! Para importar o "
                                                           "inventário, você deve antes finalizar o inventário no "
                                                           "programa!!!"));
            return;
        }
        ImportarInventario(this, dm_, sessao());
    });
    entrada(m, QStringLiteral("Finalizar Inventário no Programa"), [this] {
        // Finalising needs a recorded inventory.
        if (!inventarioGravado()) {
            Dialogs::instance().information(this, kTitulo, kSemInventario);
            return;
        }
        FinalizarInventario(this, dm_, sessao());
    });

    m = novoMenu(QStringLiteral("Entradas"));
    // MovimentacaoClick opens the window in query-only mode (so = true) when the movement check
    // refuses, after showing the reason.
    entrada(m, QStringLiteral("Cadastro de Entradas"),
            [this] { MovimentacaoClick([this](bool so) { CadastroEntradas(this, dm_, sessao(), so); }); });
    m = novoMenu(QStringLiteral("Saídas"));
    entrada(m, QStringLiteral("Cadastro de Receituários"),
            [this] { MovimentacaoClick([this](bool so) { CadastroReceituarios(this, dm_, sessao(), so); }); });
    entrada(m, QStringLiteral("Cadastro de Transferências"),
            [this] { MovimentacaoClick([this](bool so) { CadastroTransferencias(this, dm_, sessao(), so); }); });
    m = novoMenu(QStringLiteral("Perdas"));
    entrada(m, QStringLiteral("Cadastro de Perdas"),
            [this] { MovimentacaoClick([this](bool so) { CadastroPerdas(this, dm_, sessao(), so); }); });

    m = novoMenu(QStringLiteral("Correções"));
    entrada(m, QStringLiteral("Exclusão de Entradas"), [this] { ExclusaoEntradas(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Exclusão de Receituários"), [this] { ExclusaoReceituarios(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Exclusão de Perdas"), [this] { ExclusaoPerdas(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Exclusão de Transferências"), [this] { ExclusaoTransferencias(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Correção de Registro MS"), [this] { CorrecaoRegistroMS(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Correção de Classe Terapêutica"),
            [this] { CorrecaoClasseTerapeutica(this, dm_, sessao()); });

    m = novoMenu(QStringLiteral("Relatórios"));
    entrada(m, QStringLiteral("BSPO"), [this] { RelatorioBSPO(this, dm_, sessao()); });
    entrada(m, QStringLiteral("BMPO"), [this] { RelatorioBMPO(this, dm_, sessao()); });
    entrada(m, QStringLiteral("RMNRA"), [this] { RelatorioRMNRA(this, dm_, sessao()); });
    entrada(m, QStringLiteral("RMNRB2"), [this] { RelatorioRMNRB(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Livro Eletrônico"), [this] { LivroEletronico(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Movimentações"), [this] { RelatorioMovimentacoes(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Relatório de Estoque"), [this] {
        // The stock report is offered only after the inventory is recorded.
        if (!inventarioGravado()) {
            Dialogs::instance().information(
                this, kTitulo,
                QStringLiteral("O relatório de estoque estará disponível somente após a confirmação do inventário!!! "
                               "Para tirar um relatório de estoque acesse o menu INVENTÁRIO / CADASTRO DE INVENTÁRIO "
                               "e clique no botão IMPRIMIR INVENTÁRIO!!!"));
            return;
        }
        RelatorioEstoque(this, dm_, sessao());
    });
    entrada(m, QStringLiteral("Vencimento de Lotes"), [this] { VencimentoLotes(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Histórico de Exclusões"), [this] { HistoricoExclusoes(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Lista de Compradores"), [this] { ListaCompradores(this, dm_, sessao()); });

    m = novoMenu(QStringLiteral("Enviar Arquivo"));
    entrada(m, QStringLiteral("Enviar XML para a ANVISA"), [this] {
        // This entry checks the validity of the inventory date rather than inventarioGravado, and
        // focuses the main window again after the notice.
        if (!DataInventario(dm_).isValid()) {
            Dialogs::instance().information(this, kTitulo,
                                            QStringLiteral("Rotina não disponível antes de gravar o inventário!!!"));
            activateWindow();
            return;
        }
        EnviarArquivo(this, dm_, sessao());
    });
    entrada(m, QStringLiteral("Histórico de Envios"), [this] { HistoricoEnvios(this, dm_, sessao()); });

    m = novoMenu(QStringLiteral("Backup"));
    entrada(m, QStringLiteral("Fazer o Backup"), [this] { FazerBackup(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Restaurar o Backup"), [this] { RestaurarBackup(this, dm_, sessao()); });

    m = novoMenu(QStringLiteral("Ajuda e Suporte"));
    entrada(m, QStringLiteral("Abrir o Suporte Remoto"), [this] { SuporteRemotoClick(); });
    entrada(m, QStringLiteral("Verificar Atualizações"), [this] { VerificarAtualizacoes(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Linha de Comando"), [this] { LinhaComando(this, dm_, sessao()); });
    entrada(m, QStringLiteral("Ativar/Desativar Painel de Aviso F10"), [this] { AlternarPainelAvisos(); });
    QMenu* tema = novoMenu(QStringLiteral("Configuração do Tema"), m);
    grupoTema_ = new QActionGroup(this);
    // Light is added first, then dark. Each passes its choice on to TemaClick.
    for (bool escuro : {false, true}) {
        QAction* a = entrada(tema, escuro ? QStringLiteral("Tema Escuro") : QStringLiteral("Tema Claro"),
                             [this, escuro] { TemaClick(escuro); });
        a->setCheckable(true);
        grupoTema_->addAction(a);
    }
    entrada(m, QStringLiteral("Sobre o Sistema"), [this] { SobreClick(); });
}

void TF_MenuSNGPC::criarBotoes() {
    // The order in this list is the order of the buttons, and it is what titulosBotoes returns.
    // Each title must equal a top-level menu title, because the buttons open panels through
    // menu(titulo).
    ordemBotoes_ = QStringList{
        QStringLiteral("Cadastros"),       QStringLiteral("Relatórios"),     QStringLiteral("Inventário"),
        QStringLiteral("Entradas"),        QStringLiteral("Saídas"),         QStringLiteral("Perdas"),
        QStringLiteral("Correções"),       QStringLiteral("Enviar Arquivo"), QStringLiteral("Configurações"),
        QStringLiteral("Ajuda e Suporte"), QStringLiteral("Backup")};
    auto* lay = new QHBoxLayout(barraBotoes_);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(6);
    for (const QString& t : ordemBotoes_) {
        // The button shows the letter of its menu; Alt+letter opens that menu, so the button itself
        // registers no second, ambiguous shortcut.
        auto* b = new QPushButton(rotulo(t), barraBotoes_);
        // A '&' in a button's text creates a mnemonic shortcut; assigning an empty sequence
        // removes it.
        b->setShortcut(QKeySequence());
        b->setObjectName(QStringLiteral("btn") + identificador(t));
        b->setMinimumSize(96, 56);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // NoFocus keeps keyboard focus where it was when a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, t] {
            // The panel's "menu" property holds the plain title set in criarPainel. Clicking the
            // button of the open panel therefore closes it, and any other button replaces it.
            if (painel_ && painel_->property("menu").toString() == t)
                FecharPaineis();
            else
                AbrirPainel(t);
        });
        lay->addWidget(b);
        botoes_.insert(t, b);
    }
}

void TF_MenuSNGPC::criarBarraStatus() {
    // The four lights are all created here. Only one is visible at a time, chosen by MostrarLuz.
    const std::pair<Luz, std::pair<const char*, QColor>> luzes[] = {
        {Luz::Verde, {"ImgVerde", QColor(0x2e, 0xb8, 0x4b)}},
        {Luz::Amarelo, {"ImgAmarelo", QColor(0xf2, 0xc2, 0x1b)}},
        {Luz::Vermelho, {"ImgVermelho", QColor(0xd3, 0x2f, 0x2f)}},
        {Luz::Preto, {"ImgPreto", QColor(0x20, 0x20, 0x20)}},
    };
    for (const auto& [luz, dados] : luzes) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(dados.first));
        l->setPixmap(circulo(dados.second));
        statusBar()->addWidget(l);
        // The map key is the enum's integer value, which MostrarLuz and imagemLuz use to find the
        // label.
        luzes_.insert(static_cast<int>(luz), l);
    }
    status_ = new QLabel(QStringLiteral("Aguarde... Comunicando com a ANVISA"), this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    statusBar()->addWidget(status_, 1);
    // The window starts with the black light and the waiting text.
    MostrarLuz(Luz::Preto);
}

void TF_MenuSNGPC::aplicarEstilo() {
    // The dark sheet targets the bar and its buttons by object name. The light theme clears the
    // sheet so the default palette applies.
    if (temaEscuro()) {
        barraBotoes_->setStyleSheet(QStringLiteral(
            "QFrame#barraBotoes { background: #1f4d2b; }"
            "QFrame#barraBotoes QPushButton { background: #2e6b3c; color: white; border: 1px solid #173d22;"
            " border-radius: 4px; padding: 6px; }"
            "QFrame#barraBotoes QPushButton:hover { background: #3b8a4e; }"
            "QFrame#barraBotoes QPushButton:disabled { background: #24452c; color: #7f9c87; }"));
    } else {
        barraBotoes_->setStyleSheet(QString());
    }
    // Makes the frame paint its own background.
    barraBotoes_->setAutoFillBackground(true);
}

// ------------------------------------------------------------------ panels

QFrame* TF_MenuSNGPC::criarPainel(QMenu* menu, bool segundoNivel) {
    // The panel is a child of the central widget placed by move() and not by a layout, so it
    // floats over the area beneath. The "menu" property feeds the toggle check in criarBotoes.
    auto* p = new QFrame(centralWidget());
    p->setObjectName(QStringLiteral("pnl") + identificador(menu->title()));
    p->setProperty("menu", semMnemonico(menu->title()));
    p->setFrameShape(QFrame::StyledPanel);
    p->setAutoFillBackground(true);
    p->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 7px 16px; border: none; background: transparent; }"
                       "QPushButton:hover { background: palette(highlight); color: palette(highlighted-text); }"
                       "QPushButton:disabled { color: palette(mid); }"));
    auto* lay = new QVBoxLayout(p);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(0);
    for (QAction* a : menu->actions()) {
        // Separators and hidden actions get no button, so an entry hidden by permissions or by the
        // shared-database rules is also missing from the panels.
        if (a->isSeparator() || !a->isVisible()) continue;
        auto* b = new QPushButton(p);
        b->setObjectName(QStringLiteral("pnlItem") + identificador(a->text()));
        // AbrirSubPainel uses this property to find the row the second-level panel lines up with.
        b->setProperty("entrada", a->text());
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFocusPolicy(Qt::NoFocus);
        // A button is disabled when its action is disabled.
        b->setEnabled(a->isEnabled());
        if (a->menu()) {
            b->setText(a->text() + QStringLiteral("  ▸"));
            QMenu* sub = a->menu();
            // The submenu is looked up by its title without the mnemonic, the same key under which
            // novoMenu stored it.
            connect(b, &QPushButton::clicked, this, [this, sub] { AbrirSubPainel(semMnemonico(sub->title())); });
        } else {
            // Checkable entries show their state; in a second-level panel it marks the stored choice.
            QString marca;
            // Second-level panels (the backup and theme choices) use round marks; first-level ones
            // use boxes, for example "Pesquisar após o ENTER". The state is read when the panel is
            // built, and a panel is rebuilt each time it opens.
            if (a->isCheckable())
                marca = segundoNivel ? (a->isChecked() ? QStringLiteral("● ") : QStringLiteral("○ "))
                                     : (a->isChecked() ? QStringLiteral("☑ ") : QStringLiteral("☐ "));
            b->setText(marca + a->text());
            b->setProperty("marcado", a->isChecked());
            // If the action has been deleted, the guarded pointer is null and the click does
            // nothing. FecharPaineis runs first; the panel is only scheduled for deletion, so this
            // button survives the slot that is running.
            QPointer<QAction> acao(a);
            connect(b, &QPushButton::clicked, this, [this, acao] {
                FecharPaineis();
                if (acao) acao->trigger();
            });
        }
        lay->addWidget(b);
    }
    // Sizes the panel now so its width() is valid for the fit checks before it is shown.
    p->adjustSize();
    return p;
}

void TF_MenuSNGPC::AbrirPainel(const QString& titulo) {
    FecharPaineis();
    QMenu* m = menu(titulo);
    QPushButton* b = botao(titulo);
    // An unknown title, a missing button, or a button disabled by permissions leaves no panel
    // open.
    if (!m || !b || !b->isEnabled()) return;
    painel_ = criarPainel(m, false);
    const QPoint pos = b->mapTo(centralWidget(), QPoint(0, b->height()));
    int x = pos.x();
    // The panel opens just below the button and is moved left when it would run past the right
    // edge. With an area 1000 wide, a button at x 900 and a panel 250 wide: 900 + 250 > 1000, so x
    // = 750. A panel wider than the area goes to x = 0.
    if (x + painel_->width() > centralWidget()->width()) x = std::max(0, centralWidget()->width() - painel_->width());
    painel_->move(x, pos.y());
    painel_->show();
    painel_->raise();
}

void TF_MenuSNGPC::AbrirSubPainel(const QString& entrada) {
    // A second-level panel opens only while a first-level one is open, and it replaces any earlier
    // second-level panel.
    if (!painel_) return;
    if (subPainel_) subPainel_->deleteLater();
    QMenu* sub = submenus_.value(entrada);
    if (!sub) return;
    subPainel_ = criarPainel(sub, true);
    int y = painel_->y();
    for (QPushButton* b : painel_->findChildren<QPushButton*>())
        if (b->property("entrada").toString() == entrada) y = painel_->y() + b->y();
    int x = painel_->x() + painel_->width();
    // It goes to the right of the first panel, or else to its left, with x never below 0. With the
    // panel at x 700 and 250 wide, a 300-wide sub-panel in a 1000-wide area gives 950 + 300 >
    // 1000, so x = max(0, 700 - 300) = 400.
    if (x + subPainel_->width() > centralWidget()->width()) x = std::max(0, painel_->x() - subPainel_->width());
    subPainel_->move(x, y);
    subPainel_->show();
    subPainel_->raise();
}

void TF_MenuSNGPC::FecharPaineis() {
    for (QFrame* p : {subPainel_.data(), painel_.data()}) {
        if (!p) continue;
        // Hidden at once but deleted later, because this often runs inside the click handler of
        // one of the panel's own buttons.
        p->hide();
        p->deleteLater();
    }
    painel_ = nullptr;
    subPainel_ = nullptr;
}

bool TF_MenuSNGPC::eventFilter(QObject* o, QEvent* e) {
    // Only presses on the central widget or the background close the panels. The event is not
    // consumed, so normal handling continues.
    if (e->type() == QEvent::MouseButtonPress && (o == centralWidget() || o == area_)) FecharPaineis();
    return QMainWindow::eventFilter(o, e);
}

// ------------------------------------------------------------------ lookups

QMenu* TF_MenuSNGPC::menu(const QString& titulo) const {
    // Each lookup here returns null for a title or key that was never registered.
    return menus_.value(titulo);
}

QStringList TF_MenuSNGPC::menusVisiveis() const {
    // The visible top-level menus in menu-bar order, without mnemonics, so the list reflects the
    // permissions applied.
    QStringList r;
    for (QAction* a : menuBar()->actions())
        if (a->isVisible()) r << semMnemonico(a->text());
    return r;
}

QAction* TF_MenuSNGPC::acao(const QString& menu, const QString& entrada) const {
    return acoes_.value(chave(menu, entrada));
}

QPushButton* TF_MenuSNGPC::botao(const QString& titulo) const {
    return botoes_.value(titulo);
}

QStringList TF_MenuSNGPC::titulosBotoes() const {
    return ordemBotoes_;
}

// ------------------------------------------------------------------ status bar

void TF_MenuSNGPC::MostrarLuz(Luz luz) {
    // Stores the light, then shows the label whose key matches and hides the other three.
    luz_ = luz;
    for (auto it = luzes_.begin(); it != luzes_.end(); ++it) it.value()->setVisible(it.key() == static_cast<int>(luz));
}

QLabel* TF_MenuSNGPC::imagemLuz(Luz luz) const {
    return luzes_.value(static_cast<int>(luz));
}

void TF_MenuSNGPC::setTextoStatus(const QString& texto) {
    status_->setText(texto);
}

QString TF_MenuSNGPC::textoStatus() const {
    return status_->text();
}

// ------------------------------------------------------------------ data

data::Sessao TF_MenuSNGPC::sessao() const {
    // Built anew on every call. If the user cannot be read, the name and permissions keep the
    // defaults of Sessao.
    data::Sessao s;
    s.codigoUsuario = CodigoUsuario;
    // Name and permissions as stored now: the users window may have changed them.
    if (const auto u = LerUsuario(dm_, CodigoUsuario)) {
        s.nomeUsuario = u->nome;
        s.permissoes = u->permissoes;
    }
    s.bancoCompartilhado = BancoCompartilhado;
    s.pesquisaAposEnter = VarPesquisaAposEnter;
    s.usuarioAnvisa = Usuario;
    s.senhaAnvisa = Senha;
    s.cnpj = CNPJ;
    return s;
}

void TF_MenuSNGPC::AtualizarCredenciais() {
    // Reloaded after the company window and after changes in the date window, so later sessions
    // carry the current values.
    const CredenciaisSNGPC c = LerCredenciais(dm_);
    Usuario = c.usuario;
    Senha = c.senha;
    CNPJ = c.cnpj;
    HashPadrao = c.hashPadrao;
    HashEnvio = c.hashEnvio;
    empresa_->setText(LerEmpresa(dm_).nome);
}

bool TF_MenuSNGPC::inventarioGravado() {
    return InventarioGravado(dm_);
}

bool TF_MenuSNGPC::LiberaMovimentacao() {
    const std::optional<QString> bloqueio = data::BloqueioMovimentacao(dm_);
    // With no block the function returns true silently; otherwise it shows the reason and returns
    // false.
    if (!bloqueio) return true;
    Dialogs::instance().information(this, kTitulo, *bloqueio);
    return false;
}

// ------------------------------------------------------------------ first showing

void TF_MenuSNGPC::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The flag limits this to the first show. The zero-delay timer runs PrimeiraExibicao only
    // after control returns to the event loop, once the window is on screen, so its dialogs open
    // over it.
    if (primeiraVez_) {
        primeiraVez_ = false;
        QTimer::singleShot(0, this, &TF_MenuSNGPC::PrimeiraExibicao);
    }
}

bool TF_MenuSNGPC::dadosObrigatoriosPreenchidos(bool completos) {
    return DadosObrigatoriosPreenchidos(LerEmpresa(dm_), completos);
}

void TF_MenuSNGPC::PrimeiraExibicao() {
    // The window may already be closing when the timer fires; then none of the steps run.
    if (fechando_) return;
    // 1. Mandatory company data.
    if (!dadosObrigatoriosPreenchidos(true)) {
        AbrirJanela(this, [this](QWidget* pai) { return new TCadastro(dm_, pai); });
        AtualizarCredenciais();
        // The data is checked again after the company window. If it is still incomplete, the
        // program shows the error and closes, and the later steps never run.
        if (!dadosObrigatoriosPreenchidos(true)) {
            Dialogs::instance().error(this, kTitulo, kInconsistencia);
            close();
            return;
        }
    }
    // 2-3. Permissions and the shared-database rules.
    aplicarPermissoes();
    aplicarBancoCompartilhado();
    // 4. Migration instructions while no inventory is recorded.
    if (!inventarioGravado() && !ErroScript) AbrirJanela(this, [](QWidget* pai) { return new TFrmInstrucoes(pai); });
    // 5. Notice panel.
    iniciarPainelAvisos();
    // 6. Caption.
    if (const auto u = LerUsuario(dm_, CodigoUsuario))
        setWindowTitle(QStringLiteral("SNGPC - Sistema Nacional de Gerenciamento de Produtos Controlados          "
                                      "Usuário Ativo: ") +
                       QString::number(u->codigo) + QStringLiteral(" - ") + u->nome);
    // 7. Status thread.
    funcoes::IniciarThreadSNGPC(*this);
    // Set only at the end, so an early return leaves it false.
    exibido_ = true;
}

void TF_MenuSNGPC::aplicarPermissoes() {
    const auto u = LerUsuario(dm_, CodigoUsuario);
    // Each permission column grants its menus; "Backup" and "Ajuda e Suporte" are not governed
    // here. Every title listed must be registered both as a menu and as a button.
    const struct {
        const char* coluna;
        QStringList menus;
    } regras[] = {
        {"ADMINISTRADOR", {QStringLiteral("Configurações"), QStringLiteral("Inventário")}},
        {"CADASTRO", {QStringLiteral("Cadastros")}},
        {"MOVIMENTACAO", {QStringLiteral("Entradas"), QStringLiteral("Saídas"), QStringLiteral("Perdas")}},
        {"EXCLUSAO", {QStringLiteral("Correções")}},
        {"RELATORIOS", {QStringLiteral("Relatórios")}},
        {"XML", {QStringLiteral("Enviar Arquivo")}},
    };
    for (const auto& r : regras) {
        // With no user row or with ErroScript, every governed menu is hidden and its button
        // disabled. A user holding only RELATORIOS sees only "Relatórios" among these menus.
        const bool permitido = !ErroScript && u && u->tem(r.coluna);
        for (const QString& m : r.menus) {
            menu(m)->menuAction()->setVisible(permitido);
            botao(m)->setEnabled(permitido);
        }
    }
}

void TF_MenuSNGPC::aplicarBancoCompartilhado() {
    // The result is stored for sessao() and as the fallback value in closeEvent.
    BancoCompartilhado = app::BancoCompartilhado(dm_);
    if (!BancoCompartilhado) return;
    menu(QStringLiteral("Backup"))->menuAction()->setVisible(false);
    botao(QStringLiteral("Backup"))->setEnabled(false);
    botao(QStringLiteral("Backup"))->hide();
    // Hides the "Backup" submenu under "Configurações" through its menu action, which novoMenu
    // registered under this key.
    acao(QStringLiteral("Configurações"), QStringLiteral("Backup"))->setVisible(false);
    acao(QStringLiteral("Inventário"), QStringLiteral("Importar Inventário da ANVISA"))->setVisible(false);
    acao(QStringLiteral("Ajuda e Suporte"), QStringLiteral("Verificar Atualizações"))->setVisible(false);
}

void TF_MenuSNGPC::iniciarPainelAvisos() {
    const QString pasta = dm_.configuracao().pasta();
    const QString edge = QDir(pasta).filePath(QStringLiteral("EDGE"));
    // The browser storage folder is deleted on every start. It is recreated below only when a
    // notice page is configured.
    apagarPasta(edge);
    const QString endereco = data::Configuracao(pasta).servico(data::servicos::PaginaAvisos).trimmed();
    // The placeholder is hidden; F10 can still show it.
    if (endereco.isEmpty()) {
        // No notice page: the panel stays empty and the browser engine is not started.
        auto* vazio = new QLabel(QStringLiteral("Nenhum aviso disponível."), avisos_);
        vazio->setAlignment(Qt::AlignCenter);
        avisos_->layout()->addWidget(vazio);
        avisos_->hide();
        return;
    }
#ifdef FV_COM_WEBENGINE
    QDir().mkpath(edge);
    // The named profile keeps its storage and cache under the EDGE folder. The page, owned by the
    // view, uses this profile, so the profile must outlive the view; the destructor keeps that
    // order.
    perfil_ = new QWebEngineProfile(QStringLiteral("EDGE"));
    perfil_->setPersistentStoragePath(edge);
    perfil_->setCachePath(QDir(edge).filePath(QStringLiteral("cache")));
    auto* vista = new QWebEngineView(avisos_);
    vista->setObjectName(QStringLiteral("WebAvisos"));
    vista->setPage(new QWebEnginePage(perfil_, vista));
    avisos_->layout()->addWidget(vista);
    navegador_ = vista;
    vista->load(QUrl(endereco));
#endif
    // While a background window is open (fundos_ > 0), the panel is not shown now and is only
    // marked to reappear when the last one closes. Without the web engine the panel is shown
    // empty.
    if (fundos_ == 0)
        avisos_->show();
    else
        avisosAntesDoFundo_ = true;
}

void TF_MenuSNGPC::AlternarPainelAvisos() {
    // Toggles regardless of fundos_, so F10 can also show the panel while a background window is
    // open.
    avisos_->setVisible(!avisos_->isVisible());
}

void TF_MenuSNGPC::fundoMostrado() {
    // fundos_ counts the nested background windows. The first one saves the panel's visibility and
    // hides it. With the panel visible and two shown, fundos_ is 2 and the panel stays hidden.
    if (fundos_++ == 0) {
        avisosAntesDoFundo_ = avisos_->isVisible();
        avisos_->hide();
    }
}

void TF_MenuSNGPC::fundoFechado() {
    // Only the last close restores the saved visibility: 2 goes to 1 with the panel still hidden,
    // then 1 goes to 0 and the panel shows again. A close at 0 is ignored.
    if (fundos_ > 0 && --fundos_ == 0) avisos_->setVisible(avisosAntesDoFundo_);
}

// ------------------------------------------------------------------ entries implemented here

void TF_MenuSNGPC::DadosEmpresaClick() {
    AbrirJanela(this, [this](QWidget* pai) { return new TCadastro(dm_, pai); });
    AtualizarCredenciais();
    // Uses the lighter check (false), while the first show demands the complete data (true).
    if (!dadosObrigatoriosPreenchidos(false)) {
        Dialogs::instance().error(this, kTitulo, kInconsistencia);
        close();
    }
}

void TF_MenuSNGPC::UsuariosClick() {
    // Closes the main window when AbrirFuncionarios returns true.
    if (AbrirFuncionarios(this, dm_, sessao())) close();
}

void TF_MenuSNGPC::AlteraSenhaClick() {
    AbrirJanela(this, [this](QWidget* pai) { return new TAlteraSenha(dm_, CodigoUsuario, pai); });
}

void TF_MenuSNGPC::BackupAutomaticoClick(int modo) {
    data::Configuracao cfg(dm_.configuracao().pasta());
    cfg.gravarInteiro(data::chaves::BackupAutomatico, modo);
    try {
        cfg.salvar();
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(e.what()));
    }
    for (QAction* a : grupoBackup_->actions()) a->setChecked(a->data().toInt() == modo);
}

void TF_MenuSNGPC::ReceitaBrancaClick() {
    AbrirJanela(this, [this](QWidget* pai) { return new TFrmConfigReceitaBranca(dm_, pai); });
}

void TF_MenuSNGPC::PesquisarAposEnterClick(bool marcado) {
    data::Configuracao cfg(dm_.configuracao().pasta());
    cfg.gravarBooleano(data::chaves::PesquisaAposENTER, marcado);
    try {
        cfg.salvar();
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(e.what()));
    }
    // The value is read back from a new Configuracao on the same folder rather than taken from
    // marcado, and the check mark is set from it.
    VarPesquisaAposEnter = data::Configuracao(dm_.configuracao().pasta()).pesquisaAposEnter();
    acao(QStringLiteral("Configurações"), QStringLiteral("Pesquisar após o ENTER"))->setChecked(VarPesquisaAposEnter);
}

void TF_MenuSNGPC::ConfiguracaoDatasClick() {
    // The window opens only with a recorded inventory. Its aoAlterar callback reloads the
    // credentials whenever it reports a change.
    if (!inventarioGravado()) {
        Dialogs::instance().information(this, kTitulo, kSemInventario);
        return;
    }
    AbrirJanela(this, [this](QWidget* pai) {
        auto* j = new TFrmConfigData(dm_, pai);
        j->aoAlterar = [this] { AtualizarCredenciais(); };
        return j;
    });
}

void TF_MenuSNGPC::SuporteRemotoClick() {
    const QString pasta = dm_.configuracao().pasta();
    const QString programa = data::arquivoNaPasta(pasta, QStringLiteral("SuporteSNGPC.exe"));
    // The program is expected in the configuration folder; if it is missing, only a notice is
    // shown.
    if (!QFileInfo::exists(programa)) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Programa de Suporte Remoto não encontrado!!!"));
        return;
    }
    // Started detached with the configuration folder as its working directory, so it keeps running
    // independently of this process.
    if (!QProcess::startDetached(programa, {}, pasta))
        Dialogs::instance().error(this, kTitulo, QStringLiteral("Não foi possível iniciar o programa ") + programa);
}

void TF_MenuSNGPC::TemaClick(bool escuro) {
    data::Configuracao cfg(dm_.configuracao().pasta());
    // The theme is stored as "E" (dark) or "C" (light).
    cfg.gravarTexto(data::chaves::Tema, escuro ? QStringLiteral("E") : QStringLiteral("C"));
    try {
        cfg.salvar();
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, kTitulo, QString::fromUtf8(e.what()));
    }
    acao(QStringLiteral("Configuração do Tema"), escuro ? QStringLiteral("Tema Escuro") : QStringLiteral("Tema Claro"))
        ->setChecked(true);
    AplicarTema(escuro);
    aplicarEstilo();
}

void TF_MenuSNGPC::SobreClick() {
    AbrirJanela(this, [](QWidget* pai) { return new TAbout(pai); });
}

void TF_MenuSNGPC::MovimentacaoClick(const std::function<void(bool somenteConsulta)>& abrir) {
    // A refused movement check opens the window in query-only mode (true) instead of not opening
    // it.
    const bool livre = LiberaMovimentacao();
    abrir(!livre);
}

// ------------------------------------------------------------------ closing

void TF_MenuSNGPC::closeEvent(QCloseEvent* e) {
    // Only the first close event does the work. Later ones, and a PrimeiraExibicao still pending,
    // see fechando_ and skip it.
    if (fechando_) {
        QMainWindow::closeEvent(e);
        return;
    }
    fechando_ = true;
    FecharPaineis();
    data::Configuracao cfg(dm_.configuracao().pasta());
    // Both flags are reset on every close that gets past the fechando_ check.
    cfg.gravarBooleano(data::chaves::FlagMovimentacao, false);
    cfg.gravarInteiro(data::chaves::FlagClasseTerapeutica, 0);
    try {
        cfg.salvar();
    } catch (const std::exception&) {
        // The flags are a convenience; a read-only folder must not keep the program open.
    }
    bool compartilhado = BancoCompartilhado;
    try {
        // The shared state is read again; if that throws, the value found at the first show is
        // used.
        compartilhado = app::BancoCompartilhado(dm_);
    } catch (const fb::Error&) {
    }
    if (dm_.FazBackup && !compartilhado) {
        const int modo = cfg.backupAutomatico();
        // The backup runs only with dm_.FazBackup set, a database that is not shared, and a
        // non-zero stored mode. Mode 2 passes true, to copy to the pendrive.
        if (modo != 0 && executarBackupAutomatico) executarBackupAutomatico(modo == 2);
    }
    QMainWindow::closeEvent(e);
    // Emitted after the base handler, once the close work is done.
    emit fechada();
}

}  // namespace app
