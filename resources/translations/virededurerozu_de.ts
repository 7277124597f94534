<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>zizuredarazar::KCAFileStateButton</name>
    <message>
        <source>Is Querying</source>
        <translation>Wird abgefragt</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindung wird hergestellt</translation>
    </message>
    <message>
        <source>Not Upload</source>
        <translation>Nicht hochgeladen</translation>
    </message>
    <message>
        <source>Is In Conflict</source>
        <translation>In Konflikt</translation>
    </message>
    <message>
        <source>Connection failure</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>NetworK Exception</source>
        <translation>Netzwerkfehler</translation>
    </message>
    <message>
        <source>Access Failed</source>
        <translation>Zugriff fehlgeschlagen</translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation>Aktualisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Aktualisiert</translation>
    </message>
    <message>
        <source>%1 Update</source>
        <translation>Aktualisiert %1</translation>
    </message>
    <message>
        <source>%1 months ago </source>
        <translation>vor %1 Mon.</translation>
    </message>
    <message>
        <source>%1 years ago </source>
        <translation>vor %1 J.</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Wird aktualisiert</translation>
    </message>
    <message>
        <source>To Upload</source>
        <translation>Hochladen ausstehend</translation>
    </message>
    <message>
        <source>Is Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Has New Version</source>
        <translation>Neue Version verfügbar</translation>
    </message>
    <message>
        <source>History Version</source>
        <translation>Frühere Version</translation>
    </message>
    <message>
        <source>Is Collaborating</source>
        <translation>Gemeinsame Bearbeitung</translation>
    </message>
    <message>
        <source>Is Locked</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <source>Document Offline</source>
        <translation>Dokument offline</translation>
    </message>
    <message>
        <source>cloudspace full</source>
        <translation>Cloudspeicher voll</translation>
    </message>
    <message>
        <source>Unable to connect to the server, please check the network first.</source>
        <translation>Keine Verbindung zum Server. Bitte prüfen Sie zuerst die Netzwerkverbindung.</translation>
    </message>
</context>
</TS>
