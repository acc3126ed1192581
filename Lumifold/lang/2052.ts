<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>TAVI Scanner</source>
        <translation>TAVI Scanner</translation>
    </message>
</context>
</TS>
