<?xml version="1.0" encoding="UTF-8"?>
<!-- The lister's HTML view of its XML transformation report. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:template match="/transformationReport">
    <html>
      <head>
        <title>Transformation report: <xsl:value-of select="commandLine"/></title>
      </head>
      <body>
        <h1>Transformation report <xsl:value-of select="@id"/></h1>
        <p>Contents: <xsl:value-of select="@contents"/>; file: <code><xsl:value-of select="@file"/></code></p>
        <h2>Command line</h2>
        <pre><xsl:value-of select="commandLine"/></pre>
        <h2>Listing options</h2>
        <p>All: <code><xsl:value-of select="listingOptions/all"/></code></p>
        <p>Given: <code><xsl:value-of select="listingOptions/given"/></code></p>
        <xsl:if test="stylesheet">
          <h2>Stylesheet</h2>
          <p><code><xsl:value-of select="stylesheet"/></code>, LANG <code><xsl:value-of select="stylesheet/@language"/></code></p>
        </xsl:if>
        <h2>Remote calls</h2>
        <table>
          <tr><th>function</th><th>index</th><th>kind</th><th>value</th></tr>
          <xsl:for-each select="calls/call/argument">
            <tr>
              <td><xsl:value-of select="../@function"/></td>
              <td><xsl:value-of select="@index"/></td>
              <td><xsl:value-of select="@kind"/></td>
              <td><code><xsl:value-of select="."/></code></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
