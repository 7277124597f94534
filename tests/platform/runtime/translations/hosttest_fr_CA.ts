<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>HostTest</name>
    <message>
        <source>Hello</source>
        <translation>Allo</translation>
    </message>
</context>
</TS>
