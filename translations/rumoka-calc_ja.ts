<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>CalculatorMenu</name>
    <message>
        <source>&amp;Copy</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼り付け(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Load picture...</source>
        <translation>画像を読み込む(&amp;L)...</translation>
    </message>
    <message>
        <source>&amp;Default picture</source>
        <translation>既定の画像(&amp;D)</translation>
    </message>
    <message>
        <source>Plai&amp;n look</source>
        <translation>シンプル表示(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Key colour...</source>
        <translation>キーの色(&amp;K)...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: rumoka-calc [--help | --version]

A small desktop calculator, るもか電卓, with a picture of your choice as the
background of its window. Without options it opens its window; other
arguments are ignored.

  --help     print this help and end
  --version  print the name and version and end

The manual: man rumoka-calc
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenReader</name>
    <message>
        <source>%1 point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>decimal point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: .</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>divide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: / on the numeric pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multiply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: * on the numeric pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: - on the numeric pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: + on the numeric pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clear entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: C, Page Up, Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: A, Page Down, End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>backspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: B, Delete, Backspace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>background picture on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switches between the picture and plain buttons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>equals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last operator pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>memory add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: P, Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>memory subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: M, Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>memory recall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: R, Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>memory clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: D, K, Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>change sign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys: Space, Insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the keyboard keys. Keys: H, Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>key colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chooses the colour of the key captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>load picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens a BMP or JPEG picture as the background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draws the default background picture again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hides the help. Keys: Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number being entered or the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The memory register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The keyboard keys of the calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowMenu</name>
    <message>
        <source>&amp;Restore</source>
        <translation>元のサイズに戻す(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>移動(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>サイズ変更(&amp;S)</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>最小化(&amp;N)</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>最大化(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
</context>
</TS>
