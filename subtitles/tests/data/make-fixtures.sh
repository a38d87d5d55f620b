#!/bin/sh
# Rebuilds the character-set fixtures of the subtitle loader tests from UTF-8 text with iconv.
set -e
cd "$(dirname "$0")"

# UTF-8 SRT with a byte-order mark.
{ printf '\357\273\277'; cat <<'T'; } > utf8_bom.srt
1
00:00:01,000 --> 00:00:02,500
<i>Bonjour</i> à tous
et bienvenue

2
00:00:03,000 --> 00:00:04,250
Déjà vu, café crème

3
00:01:02,500 --> 00:01:05,000
Ça va très bien, merci
T

# UTF-16LE ASS with CR LF line ends and a font attachment of 61 bytes (0x20 to 0x5C).
{ cat <<'T'
[Script Info]
; a comment that the loader drops
Title: Sample
ScriptType: v4.00+

[V4+ Styles]
Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding
Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1

[Fonts]
fontname: sample_0.ttf
)#%C)S1F*C=I+3IL,#UO,T!R-D-U.49X/$E[/TQ^0D^!15*$2%6'2UB*3EN-45Z05&&35V266F>976J<
8!
T
cat <<'T'

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.00,0:00:02.50,Default,Anna,0,0,0,,{\i1}Hello{\i0} world
Comment: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,a note
Dialogue: 1,0:00:05.5059,0:00:07.00,Default,Ben,0,0,0,,Привет, мир
T
} | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE > body.tmp
{ printf '\377\376'; cat body.tmp; } > utf16le_fonts.ass
rm -f body.tmp

# windows-1251 LRC with word times.
iconv -f UTF-8 -t WINDOWS-1251 > cp1251_words.lrc <<'T'
[ar:Исполнитель]
[ti:Песня о Москве]
[00:01.00]Широка страна <00:02.50>моя родная
[00:05.00]Много в ней лесов, полей и рек
[00:09.50]Я другой такой страны не знаю
[00:14.00]Где так вольно дышит человек
[00:18.00]
[00:20.00]От Москвы до самых до окраин
T

# GB18030 SRT.
iconv -f UTF-8 -t GB18030 > gb18030.srt <<'T'
1
00:00:01,000 --> 00:00:03,000
我们今天一起学习中文，这是一个很好的机会。

2
00:00:04,000 --> 00:00:06,000
北京是中华人民共和国的首都，有很多名胜古迹。

3
00:00:07,000 --> 00:00:09,000
学习语言需要耐心和时间，每天练习非常重要。
T

# Shift_JIS ASS.
iconv -f UTF-8 -t SHIFT_JIS > shiftjis.ass <<'T'
[Script Info]
ScriptType: v4.00+

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,{\b1}今日は{\b0}いい天気ですね。散歩に行きましょう。
Dialogue: 0,0:00:04.00,0:00:06.00,Default,,0,0,0,,日本語の勉強はとても楽しいです。毎日少しずつ。
Dialogue: 0,0:00:07.00,0:00:09.00,Default,,0,0,0,,東京の桜はもうすぐ咲きますか？
T

# Plain-text transcript.
cat > transcript.txt <<'T'
Tom: hi
Ann - how are you?

Tom: fine
T

# Code pages whose converters hold back a letter for a following combining mark: windows-1255
# Hebrew with points, windows-1258 and TCVN Vietnamese; LF line ends, every line ending in a letter.
cat > marks.tmp <<'M'
1
00:00:01,000 --> 00:00:02,000
שָׁלוֹם עוֹלָם

2
00:00:03,000 --> 00:00:04,000
תּוֹדָה רַבָּה

3
00:00:05,000 --> 00:00:06,000
בֹּקֶר טוֹב
M
iconv -f UTF-8 -t WINDOWS-1255 marks.tmp > hebrew_cp1255.srt
cat > marks.tmp <<'M'
1
00:00:01,000 --> 00:00:02,000
Xin chào các bạn

2
00:00:03,000 --> 00:00:04,000
Tiếng Việt rất hay

3
00:00:05,000 --> 00:00:06,000
Chúc mừng năm mới
M
iconv -f UTF-8 -t WINDOWS-1258 marks.tmp > vietnamese_cp1258.srt
iconv -f UTF-8 -t TCVN marks.tmp > vietnamese_tcvn.srt
iconv -f UTF-8 -t WINDOWS-1258 > vietnamese_cp1258.ass <<'M'
[Script Info]
ScriptType: v4.00+

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Xin chào các bạn
Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Tiếng Việt rất hay
Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,Chúc mừng năm mới
M
rm -f marks.tmp

# Shift_JIS ASS as code page 932 writes it: 0x5C is the backslash of "\N" and of the tags.
iconv -f UTF-8 -t CP932 > shiftjis_tags.ass <<'M'
[Script Info]
ScriptType: v4.00+

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,{\b1}日本語{\b0}の勉強はとても楽しいです。\N毎日少しずつ練習します。
Dialogue: 0,0:00:04.00,0:00:06.00,Default,,0,0,0,,東京の桜はもうすぐ咲きますか？\N来週には満開になるでしょう。
M
