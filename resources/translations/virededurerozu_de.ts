<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>zizuredarazar::KCAFileStateButton</name>
    <message>
        <location filename="../../button/kcafilestatebutton.cpp" line="+149"/>
        <location line="+86"/>
        <source>Is Querying</source>
        <translation>Abfrage läuft</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Connecting</source>
        <translation>Verbinden…</translation>
    </message>
    <message>
        <location line="-127"/>
        <location line="+87"/>
        <location line="+6"/>
        <location line="+28"/>
        <source>Not Upload</source>
        <translation>Nur lokal</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Is In Conflict</source>
        <translation>In Konflikt</translation>
    </message>
    <message>
        <location line="-31"/>
        <location line="+9"/>
        <location line="+3"/>
        <source>Connection failure</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>NetworK Exception</source>
        <translation>Netzfehler</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Access Failed</source>
        <translation>Kein Zugriff</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Update Failed</source>
        <translation>Update-Fehler</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Updated</source>
        <translation>Aktualisiert</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+2"/>
        <location line="+2"/>
        <location line="+1"/>
        <source>%1 Update</source>
        <translation>%1 aktualisiert</translation>
    </message>
    <message numerus="yes">
        <location line="-1"/>
        <source>%1 months ago </source>
        <translation>
            <numerusform>vor %1 Monat</numerusform>
            <numerusform>vor %1 Monaten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1 years ago </source>
        <translation>
            <numerusform>vor %1 Jahr</numerusform>
            <numerusform>vor %1 Jahren</numerusform>
        </translation>
    </message>
    <message>
        <location line="-26"/>
        <location line="+4"/>
        <source>Updating</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>To Upload</source>
        <translation>Hochzuladen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Is Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Has New Version</source>
        <translation>Neue Version</translation>
    </message>
    <message>
        <location line="-38"/>
        <source>History Version</source>
        <translation>Ältere Version</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Is Collaborating</source>
        <translation>Mitbearbeitet</translation>
    </message>
    <message>
        <location line="-1"/>
        <location line="+3"/>
        <source>Is Locked</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Document Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>cloudspace full</source>
        <translation>Speicher voll</translation>
    </message>
    <message>
        <location line="+406"/>
        <source>Unable to connect to the server, please check the network first.</source>
        <translation>Keine Verbindung zum Server. Bitte prüfen Sie zuerst die Netzwerkverbindung.</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>User: %1</source>
        <translation>Benutzer: %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Device: %1</source>
        <translation>Gerät: %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Failure: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Error code %1</source>
        <translation>Fehlercode %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Last cloud update: %1 at %2</source>
        <translation>Letzte Aktualisierung in der Cloud: %1 um %2</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Cloud state of this document</source>
        <translation>Cloud-Status dieses Dokuments</translation>
    </message>
</context>
</TS>
