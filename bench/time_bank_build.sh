#!/bin/sh
# Times quillon-bank check and build on a generated GB18030 source set of
# COUNT questions (default 20000): four fifths in a chapter bank, one fifth in
# a bank of papers, so the near-duplicate search runs over all of them.
# usage: bench/time_bank_build.sh QUILLON_BANK_BINARY [COUNT]
set -eu
tool=$1
count=${2:-20000}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
[ -n "${KEEP_BENCH_SOURCE:-}" ] && echo "source kept in $work" || trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src"
cp "$here/tests/fixtures/bank/manifest.json" "$work/src/"
chars="的 一 是 在 不 了 有 和 人 这 中 大 为 上 个 国 我 以 要 他 时 来 用 们 生 到 作 地 于 出 就 分 对 成
会 可 主 发 年 动 同 工 也 能 下 过 子 说 产 种 面 而 方 后 多 定 行 学 法 所 民 得 经 十 三 之 进 着 等 部
度 家 电 力 里 如 水 化 高 自 二 理 起 小 物 现 实 加 量 都 两 体 制 机 当 使 点 从 业 本 去 把 性 好 应 开
它 合 还 因 由 其 些 然 前 外 天 政 四 日 那 社 义 事 平 形 相 全 表 间 样 与 关 各 重 新 线 内 数 正 心 反
你 明 看 原 又 么 利 比 或 但 质 气 第 向 道 命 此 变 条 只 没 结 解 问 意 建 月 公 无 系 军 很 情 者 最 立
代 想 已 通 并 提 直 题 党 程 展 五 果 料 象 员 革 位 入 常 文 总 次 品 式 活 设 及 管 特 件 长 求 老 头 基
资 边 流 路 级 少 图 山 统 接 知 较 将 组 见 计 别 她 手 角 期 根 论 运 农 指 几 九 区 强 放 决 西 被 干 做
必 战 先 回 则 任 取 据 处 队 南 给 色 光 门 即 保 治 北 造 百 规 热 领 七 海 口 东 导 器 压 志 世 金 增 争
济 阶 油 思 术 极 交 受 联 什 认 六 共 权 收 证 改 清 美 再 采 转 更 单 风 切 打 白 教 速 花 带 安 场 身 车
例 真 务 具 万 每 目 至 达 走 积 示 议 声 报 斗 完 类 八 离 华 名 确 才 科 张 信 马 节 话 米 整 空 元 况 今
集 温 传 土 许 步 群 广 石 记 需 段 研 界 拉 林 律 叫 且 究 观 越 织 装 影 算 低 持 音 众 书 布 复 容 儿 须
际 商 非 验 连 断 深 难 近 矿 千 周 委 素 技 备 半 办 青 省 列 习 响 约 支 般 史 感 劳 便 团 往 酸 历 市 克
何 除 消 构 府 称 太 准 精 值 号 率 族 维 划 选 标 写 存 候 毛 亲 快 效 斯 院 查 江 型 眼 王 按 格 养 易 置
派 层 片 始 却 专 状 育 厂 京 识 适 属 圆 包 火 住 调 满 县 局 照 参 红 细 引 听 该 铁 价 严 龙 飞 税 账"
awk -v count="$count" -v chars="$chars" -v dir="$work/src" 'BEGIN {
    n = split(chars, c, /[ \n]+/)
    srand(7)
    header = "type,chapter,paper,question,A,B,C,D,E,answer,explanation,point,picture"
    print header > (dir "/jjjc.utf8"); print header > (dir "/jjmn.utf8")
    for (i = 1; i <= count; i++) {
        stem = "下列各项中，关于"
        for (k = 0; k < 28; k++) stem = stem c[int(rand() * n) + 1]
        stem = stem "的说法正确的是（　）。"
        for (o = 0; o < 4; o++) { opt[o] = ""; for (k = 0; k < 8; k++) opt[o] = opt[o] c[int(rand() * n) + 1] }
        t = i % 4
        if (t == 0) { type = 1; answer = "C" }
        else if (t == 1) { type = 2; answer = "A、B、D" }
        else if (t == 2) { type = 3; answer = (i % 8 == 2) ? "√" : "×"; opt[2] = ""; opt[3] = "" }
        else { type = 5; answer = "\"a,c\"" }
        rest = stem "," opt[0] "," opt[1] "," opt[2] "," opt[3] ",," answer ",解析：" opt[0] opt[1] ",考点" (i % 50) ","
        if (i % 5 == 0) print type ",," (i % 2 + 1) "," rest > (dir "/jjmn.utf8")
        else print type "," (i % 3 + 1) ",," rest > (dir "/jjjc.utf8")
    }
}'
for bank in jjjc jjmn; do
    iconv -f UTF-8 -t GB18030 "$work/src/$bank.utf8" > "$work/src/$bank.csv"
    rm "$work/src/$bank.utf8"
done
echo "source: $count questions, $(du -sh "$work/src" | cut -f1) GB18030"
start=$(date +%s.%N)
"$tool" check "$work/src" > "$work/check.log" 2>&1 || echo "check failed"
mid=$(date +%s.%N)
"$tool" build "$work/src" "$work/out" > "$work/build.log" 2>&1 || { echo "build failed"; tail -n 5 "$work/build.log"; }
end=$(date +%s.%N)
tail -n 3 "$work/check.log"
echo "check: $(echo "$mid - $start" | bc) s"
echo "build: $(echo "$end - $mid" | bc) s ($(du -sh "$work/out" | cut -f1) written)"
