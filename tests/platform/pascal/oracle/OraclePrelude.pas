unit OraclePrelude;
{ What the test harness declares to the script engine, for Free Pascal: Print writes one line.
  The decimal separator is "." and the thousand separator "," (the harness pins the same settings). }

{$mode delphiunicode}

interface

procedure Print(const S: string);

implementation

uses
  SysUtils;

procedure Print(const S: string);
begin
  WriteLn(S);
end;

initialization
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  DefaultFormatSettings.DecimalSeparator := '.';
  DefaultFormatSettings.ThousandSeparator := ',';
end.
