<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>zizuredarazar::KCAFileStateButton</name>
    <message>
        <location filename="../../button/kcafilestatebutton.cpp" line="+149"/>
        <location line="+86"/>
        <source>Is Querying</source>
        <translation>Querying</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Connecting</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <location line="-127"/>
        <location line="+87"/>
        <location line="+6"/>
        <location line="+28"/>
        <source>Not Upload</source>
        <translation>Not in cloud</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Is In Conflict</source>
        <translation>In conflict</translation>
    </message>
    <message>
        <location line="-31"/>
        <location line="+9"/>
        <location line="+3"/>
        <source>Connection failure</source>
        <translation>Unreachable</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>NetworK Exception</source>
        <translation>No network</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Access Failed</source>
        <translation>No access</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Update Failed</source>
        <translation>Sync failed</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Updated</source>
        <translation>Saved</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+2"/>
        <location line="+2"/>
        <location line="+1"/>
        <source>%1 Update</source>
        <translation>Saved %1</translation>
    </message>
    <message numerus="yes">
        <location line="-1"/>
        <source>%1 months ago </source>
        <translation>
            <numerusform>%1 month ago</numerusform>
            <numerusform>%1 months ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%1 years ago </source>
        <translation>
            <numerusform>%1 year ago</numerusform>
            <numerusform>%1 years ago</numerusform>
        </translation>
    </message>
    <message>
        <location line="-26"/>
        <location line="+4"/>
        <source>Updating</source>
        <translation>Updating</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>To Upload</source>
        <translation>To upload</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Is Modified</source>
        <translation>Modified</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Has New Version</source>
        <translation>New version</translation>
    </message>
    <message>
        <location line="-38"/>
        <source>History Version</source>
        <translation>Old version</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Is Collaborating</source>
        <translation>Co-editing</translation>
    </message>
    <message>
        <location line="-1"/>
        <location line="+3"/>
        <source>Is Locked</source>
        <translation>Locked</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Document Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>cloudspace full</source>
        <translation>Cloud full</translation>
    </message>
    <message>
        <location line="+406"/>
        <source>Unable to connect to the server, please check the network first.</source>
        <translation>Unable to connect to the server, please check the network first.</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>User: %1</source>
        <translation>User: %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Device: %1</source>
        <translation>Device: %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Failure: %1</source>
        <translation>Failure: %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Error code %1</source>
        <translation>Error code %1</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Last cloud update: %1 at %2</source>
        <translation>Last cloud update: %1 at %2</translation>
    </message>
    <message>
        <location filename="../../button/kcastatedescription.cpp" line="0"/>
        <source>Cloud state of this document</source>
        <translation>Cloud state of this document</translation>
    </message>
</context>
</TS>
