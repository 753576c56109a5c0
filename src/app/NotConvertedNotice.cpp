// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NotConvertedNotice.h"

namespace {

struct FailureKind {
    OSErr code;
    const char *aboutSource; // when the failure concerned the source itself
    const char *aboutOutput; // when it concerned the output file or its folder
};

// Export failures are recorded against the output, so the kinds that speak of the movie's
// content read the same either way.
constexpr FailureKind kFailureKinds[] = {
    {invalidMovie, "このプログラムで開ける動画ファイルではありません。",
     "このプログラムで開ける動画ファイルではありません。"},
    {notAFileErr, "フォルダーが指定されました。動画ファイルではありません。",
     "保存先の名前がフォルダーとして使われています。"},
    {fnfErr, "ファイルが見つかりません。", "保存先が見つかりません。"},
    // The folder, or an older output that may not be replaced: the reason after it says which.
    {permErr, "ファイルを読む権限がありません。", "保存先に書き込む権限がありません。"},
    {dirNFErr, "ファイルのあるフォルダーが見つかりません。",
     "保存先のフォルダーが見つかりません。"},
    {dskFulErr, "ディスクの空き容量が足りません。", "ディスクの空き容量が足りません。"},
    {cannotExportErr, "変換できる映像も音声も入っていません。",
     "変換できる映像も音声も入っていません。"},
    {eofErr, "ファイルが途中で切れています。", "ファイルが途中で切れています。"},
    // The picture size: as stored in the settings, or as the exporter cannot take it.
    {paramErr, "設定に保存されている動画の大きさが使えません。",
     "設定された動画の大きさでは変換できません。"},
    {specialFileErr,
     "FIFO・ソケット・デバイスなどの特殊なファイルが指定されました。動画ファイルではありません。",
     "保存先の名前がFIFO・ソケット・デバイスなどの特殊なファイルとして使われています。"},
    {fsDataTooBigErr, "ファイルが、このファイルシステムか制限で扱える大きさを超えています。",
     "保存するファイルが、保存先のファイルシステムか制限で許される大きさを超えます。"},
    {linkLoopErr, "シンボリックリンクが循環しているか、たどる数が多すぎます。",
     "保存先のパスのシンボリックリンクが循環しているか、たどる数が多すぎます。"},
};

constexpr char kUnknownCause[] = "変換中に問題が起きました。";
// Every warning means the same to a person: the file is there, but not quite the source.
constexpr char kWarningCause[] = "変換後のファイルには、元の動画と異なるところがあります。";
constexpr char kDetail[] = "詳細: ";
constexpr char kNotConvertedHeading[] = "次のファイルは変換されませんでした。";
constexpr char kWarnedHeading[] = "次のファイルは変換しましたが、問題がありました。";
// A box taller than the screen hides its button: past a few files the rest are counted.
constexpr std::size_t kFilesShown = 4;

const char *PlainCause(const veltrano::platform::MovieReport &report) {
    const bool aboutSource = !report.fileNamed || report.failedPath == report.namedPath;
    for (const FailureKind &kind : kFailureKinds) {
        if (kind.code == report.failureCode)
            return aboutSource ? kind.aboutSource : kind.aboutOutput;
    }
    return kUnknownCause;
}

const std::string &SourceOf(const veltrano::platform::MovieReport &report) {
    if (report.fileNamed)
        return report.namedPath;
    return report.failedPath.empty() && !report.warnings.empty() ? report.warnings.front().path
                                                                 : report.failedPath;
}

void AppendParagraph(std::string &text, const std::string &paragraph) {
    if (paragraph.empty())
        return;
    if (!text.empty())
        text += "\n\n";
    text += paragraph;
}

std::string Summary(const NoticeContents &contents) {
    const std::string files = std::to_string(contents.files);
    if (contents.files < 2)
        return {};
    if (contents.converted == 0)
        return files + "個のファイルはどれも変換されませんでした。";
    if (contents.converted == contents.files)
        return files + "個のファイルをすべて変換しました。";
    return files + "個のうち" + std::to_string(contents.converted) + "個のファイルを変換しました。";
}

// The heading, then the first few files; more than one further file is only counted.
std::string FileList(const char *heading, const std::vector<std::string> &files,
                     const char *moreSuffix) {
    if (files.empty())
        return {};
    std::string text = heading;
    const std::size_t shown = files.size() > kFilesShown + 1 ? kFilesShown : files.size();
    for (std::size_t i = 0; i < shown; ++i)
        AppendParagraph(text, files[i]);
    if (shown < files.size())
        AppendParagraph(text, "ほかに" + std::to_string(files.size() - shown) + moreSuffix);
    return text;
}

} // namespace

std::string DescribeNotConverted(const veltrano::platform::MovieReport &report) {
    const std::string text = SourceOf(report) + "\n";
    if (report.failureReason.empty())
        return text + kUnknownCause;
    return text + PlainCause(report) + "\n" + kDetail + report.failureReason;
}

std::string DescribeConvertedWithWarnings(const veltrano::platform::MovieReport &report) {
    std::string text = SourceOf(report) + "\n" + kWarningCause;
    for (const veltrano::platform::MovieWarning &warning : report.warnings)
        text += std::string("\n") + kDetail + warning.text;
    return text;
}

std::string ComposeNotice(const NoticeContents &contents) {
    if (contents.notConverted.empty() && contents.convertedWithWarnings.empty())
        return {};
    std::string text = Summary(contents);
    AppendParagraph(text, FileList(kNotConvertedHeading, contents.notConverted,
                                   "個のファイルも変換されませんでした。"));
    AppendParagraph(text, FileList(kWarnedHeading, contents.convertedWithWarnings,
                                   "個のファイルにも問題がありました。"));
    return text;
}
