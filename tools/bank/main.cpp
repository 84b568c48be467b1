// quillon-bank: builds the bank and score stores from source folders (one
// subject each), exports them back to one folder per subject, and checks
// source folders.
#include "bank_build.h"
#include "bank_export.h"
#include "bank_report.h"
#include "bank_source.h"
#include "bank_subjects.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

namespace {

// Exit codes, as the help states them.
constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

const char* const kUsage = "usage: quillon-bank build SRC_DIR... OUT_DIR [--force]\n"
                           "       quillon-bank export DATA_DIR OUT_DIR\n"
                           "       quillon-bank check SRC_DIR...\n"
                           "       quillon-bank help [COMMAND]\n";

const char* const kExitCodes = "exit codes / 退出码:\n"
                               "  0  success / 成功\n"
                               "  1  problems found in the sources or stores (listed as FILE:LINE: reason)\n"
                               "     源文件或数据文件有问题（按“文件:行: 原因”列出）\n"
                               "  2  wrong command line / 命令行有误\n";

const char* const kHelpGeneral =
    "quillon-bank — builds Quillon's question stores from readable sources, and back.\n"
    "quillon-bank —— 由可读的源文件生成 Quillon 的题库数据文件，也可导出还原。\n\n"
    "commands / 命令:\n"
    "  check  SRC_DIR...              validate source folders / 检查源文件夹\n"
    "  build  SRC_DIR... OUT_DIR [--force]  write OUT_DIR/test.dat and score.dat / 生成数据文件\n"
    "  export DATA_DIR OUT_DIR        write the sources of a pair of stores / 由数据文件导出源文件\n"
    "  help   [COMMAND]               this text, or a command's / 显示帮助\n\n"
    "quillon-bank help COMMAND or quillon-bank COMMAND --help tells more.\n"
    "用 quillon-bank help 命令 或 quillon-bank 命令 --help 查看各命令的说明。\n\n";

const char* const kHelpCheck =
    "usage: quillon-bank check SRC_DIR...\n\n"
    "Reads each SRC_DIR/manifest.json and every bank CSV it names and reports each problem a build\n"
    "of these folders together would meet as FILE:LINE: reason (two folders of one subject code,\n"
    "or sharing a table or list key, are such a problem). CSV files may be UTF-8 (with or without BOM) or "
    "GB18030/GBK;\n"
    "the encoding found is printed per file. Warnings (near-duplicate questions) do not fail.\n"
    "检查各 SRC_DIR 中的 manifest.json 及其列出的各题库 CSV，按“文件:行: 原因”报告一起生成时会\n"
    "遇到的每个问题（两个文件夹的科目代码相同，或共用表名、章节列表键，也是问题）。CSV 可为 UTF-8（带或不带 BOM）或 "
    "GB18030/GBK，逐个文件显示识别出的编码。\n"
    "警告（相似题目）不算失败。\n\n";

const char* const kHelpBuild =
    "usage: quillon-bank build SRC_DIR... OUT_DIR [--force]\n\n"
    "Checks the SRC_DIRs as check does, then writes OUT_DIR/test.dat and OUT_DIR/score.dat with\n"
    "the subject of every folder (one subject per folder; the first is the one chosen at the first\n"
    "start), e.g. quillon-bank build data/banks/sw data/banks/jj OUT. Existing\n"
    "stores are replaced only with --force, which discards the learner's history kept in them.\n"
    "A replacement an interrupted build left unfinished is finished first (or, when its new stores\n"
    "were not both complete, the old ones stay); its temporary files are removed. A folder that a\n"
    "running Quillon (or another quillon-bank) holds is refused.\n"
    "先像 check 一样检查各 SRC_DIR，再写出包含每个文件夹的科目（每个文件夹一个科目，第一个为首次\n"
    "启动时选中的科目）的 OUT_DIR/test.dat 和 OUT_DIR/score.dat。已有的数据文件\n"
    "只有加 --force 才会被替换（其中的学习记录随之丢弃）。上次被中断的替换会先完成（新数据文件\n"
    "尚未全部写好时保留旧的），临时文件会被删除。正由运行中的 Quillon（或另一个 quillon-bank）\n"
    "使用的文件夹会被拒绝。\n\n";

const char* const kHelpExport =
    "usage: quillon-bank export DATA_DIR OUT_DIR\n\n"
    "Writes one source folder per subject of DATA_DIR/test.dat and DATA_DIR/score.dat, named by\n"
    "its code (OUT_DIR/jj, OUT_DIR/sw): manifest.json, one UTF-8 CSV per bank (LF line ends\n"
    "throughout) and the pictures. The learner's history stays behind. A DATA_DIR that a running\n"
    "Quillon holds is refused.\n"
    "由 DATA_DIR 中的数据文件为每个科目写出一个以科目代码命名的源文件夹（OUT_DIR/jj、OUT_DIR/sw）：\n"
    "manifest.json、每个题库一个 UTF-8 CSV（统一 LF 换行）和图片，不含学习记录。正由运行中的 Quillon\n"
    "使用的 DATA_DIR 会被拒绝。\n\n";

QString helpText(const QString& command) {
    QString text;
    if (command == u"check")
        text = QString::fromUtf8(kHelpCheck);
    else if (command == u"build")
        text = QString::fromUtf8(kHelpBuild);
    else if (command == u"export")
        text = QString::fromUtf8(kHelpExport);
    else
        text = QString::fromUtf8(kHelpGeneral) + QString::fromUtf8(kUsage) + u'\n';
    return text + QString::fromUtf8(kExitCodes);
}

int usageError(const QString& message) {
    QTextStream err(stderr);
    err << "quillon-bank: " << message << '\n' << kUsage;
    return kExitUsage;
}

void print(const QStringList& notes, const QList<quillon::BankProblem>& warnings) {
    QTextStream out(stdout);
    for (const QString& note : notes)
        out << note << '\n';
    QTextStream err(stderr);
    for (const auto& w : warnings)
        err << w.where << ": " << w.reason << '\n';
}

int report(const QList<quillon::BankProblem>& problems) {
    QTextStream err(stderr);
    for (const auto& p : problems)
        err << p.where << ": " << p.reason << '\n';
    return problems.isEmpty() ? kExitOk : kExitProblems;
}

int check(const QStringList& srcDirs) {
    QList<quillon::BankProblem> problems;
    const QList<quillon::BankSource> sources = quillon::readSourceFolders(srcDirs, problems);
    for (const auto& source : sources)
        print(source.notes, source.warnings);
    if (report(problems) != kExitOk)
        return kExitProblems;
    QTextStream out(stdout);
    for (const auto& source : sources) {
        out << source.subjectName << " (" << source.subjectCode << "): " << source.banks.size()
            << (source.banks.size() == 1 ? " bank" : " banks") << ", no problems\n";
        for (const auto& bank : source.banks)
            out << "  " << bank.table << " (" << bank.caption << "): " << bank.questions.size() << " questions\n";
    }
    // The content report: coverage, key balance, papers; its doubts are warnings.
    for (const auto& source : sources) {
        const quillon::ContentReport content = quillon::contentReport(source);
        out << content.lines.join(u'\n') << '\n';
        out.flush();
        print({}, content.warnings);
    }
    return kExitOk;
}

int run(const QStringList& args) {
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = args.first();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        const QString topic = args.value(1);
        if (!topic.isEmpty() && topic != u"check" && topic != u"build" && topic != u"export" && topic != u"help")
            return usageError(QStringLiteral("未知的命令 / unknown command ") + topic);
        QTextStream(stdout) << helpText(topic);
        return kExitOk;
    }
    bool force = false;
    QStringList operands;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--help" || args[i] == u"-h") {
            QTextStream(stdout) << helpText(command);
            return kExitOk;
        }
        if (args[i] == u"--force" && command == u"build")
            force = true;
        else if (args[i].startsWith(u'-') && args[i].size() > 1)
            return usageError(QStringLiteral("unknown option ") + args[i]);
        else
            operands << args[i];
    }

    QTextStream out(stdout);
    if (command == u"build") {
        if (operands.size() < 2)
            return usageError(QStringLiteral("build takes one or more SRC_DIR and OUT_DIR"));
        const QString outDir = operands.takeLast();
        quillon::BuildReport buildReport;
        const auto problems = quillon::buildStores(operands, outDir, force, &buildReport);
        print(buildReport.notes, buildReport.warnings);
        const int status = report(problems);
        if (status == kExitOk)
            out << "wrote test.dat and score.dat in " << outDir << '\n';
        return status;
    }
    if (command == u"export") {
        if (operands.size() != 2)
            return usageError(QStringLiteral("export takes DATA_DIR and OUT_DIR"));
        print(quillon::recoverOutputFolder(operands[0]), {});
        const int status = report(quillon::exportStores(operands[0], operands[1]));
        if (status == kExitOk)
            out << "exported the stores of " << operands[0] << " to " << operands[1] << '\n';
        return status;
    }
    if (command == u"check") {
        if (operands.isEmpty())
            return usageError(QStringLiteral("check takes one or more SRC_DIR"));
        return check(operands);
    }
    return usageError(QStringLiteral("未知的命令 / unknown command ") + command);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    try {
        QStringList args = QCoreApplication::arguments();
        args.removeFirst();
        return run(args);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "quillon-bank: " << QString::fromUtf8(e.what()) << '\n';
        return kExitProblems;
    }
}
