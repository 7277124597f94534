<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>zizuredarazar::KCAFileStateButton</name>
    <message>
        <source>Is Querying</source>
        <translation>Is Querying</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>Not Upload</source>
        <translation>Not Upload</translation>
    </message>
    <message>
        <source>Is In Conflict</source>
        <translation>Is In Conflict</translation>
    </message>
    <message>
        <source>Connection failure</source>
        <translation>Connection failure</translation>
    </message>
    <message>
        <source>NetworK Exception</source>
        <translation>NetworK Exception</translation>
    </message>
    <message>
        <source>Access Failed</source>
        <translation>Access Failed</translation>
    </message>
    <message>
        <source>Update Failed</source>
        <translation>Update Failed</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>%1 Update</source>
        <translation>%1 Update</translation>
    </message>
    <message>
        <source>%1 months ago </source>
        <translation>%1 months ago </translation>
    </message>
    <message>
        <source>%1 years ago </source>
        <translation>%1 years ago </translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Updating</translation>
    </message>
    <message>
        <source>To Upload</source>
        <translation>To Upload</translation>
    </message>
    <message>
        <source>Is Modified</source>
        <translation>Is Modified</translation>
    </message>
    <message>
        <source>Has New Version</source>
        <translation>Has New Version</translation>
    </message>
    <message>
        <source>History Version</source>
        <translation>History Version</translation>
    </message>
    <message>
        <source>Is Collaborating</source>
        <translation>Is Collaborating</translation>
    </message>
    <message>
        <source>Is Locked</source>
        <translation>Is Locked</translation>
    </message>
    <message>
        <source>Document Offline</source>
        <translation>Document Offline</translation>
    </message>
    <message>
        <source>cloudspace full</source>
        <translation>cloudspace full</translation>
    </message>
    <message>
        <source>Unable to connect to the server, please check the network first.</source>
        <translation>Unable to connect to the server, please check the network first.</translation>
    </message>
</context>
</TS>
